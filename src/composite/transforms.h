// Affine maps of the plane and of space: a map given by two frames, the rotation about an
// axis, the oblique projection onto a plane, rotation matrices and their derivative with
// respect to the angle, the inverse of a map, a map applied to a coefficient block, and the
// plane copy of a composite curve lying in z = 0.
//
// An affine map is a matrix M of dim x dim reals stored by columns (element (i, j) at
// i + (j - 1) dim, from 1) and a translation T of dim reals: x goes to M x + T. Angles are in
// degrees. All arguments by address; routines with a status set it to 0 on entry and report a
// non-zero one under their upper-case name (stfinv leaves that to sinv2d and sinv3d).
#pragma once

#include <cstdint>

extern "C" {
// Applies x -> M x + T to a coefficient block in place: every coefficient is multiplied by M,
// and T is added to the first (the constant term).
// Arguments: dim in (1 to 3); M in (dim, dim); T in (dim); block in/out c(dim, count); count in
// (1 to 21).
// No status: other sizes change nothing and are reported under "STFCRB" with status 1 (an
// exception too).
void stfcrb(const int32_t* dim, const double* m, const double* t, double* block,
            const int32_t* count);

// Inverse of an affine map (sinv3d for dim 3, sinv2d otherwise).
// Arguments: dim in; M in; T in; inverse M out; inverse T out; status out.
// Status: theirs (1 for a null determinant, with the identity map); 1 memory exhausted.
void stfinv(const int32_t* dim, const double* m, const double* t, double* mi, double* ti,
            int32_t* status);

// The map sending frame 1 (O1; U1, V1, W1) onto frame 2 (O2; U2, V2, W2): M U1 = U2,
// M V1 = V2, M W1 = W2, M O1 + T = O2. A left-handed frame calls the display substitute saffic; a
// degenerate frame 2 writes "STQC3D : ATTENTION, Transformation Projective" on the debug unit (at
// a non-zero debug level); both go on.
//   dim                in   3
//   o1, u1, v1, w1     in   frame 1, 3 reals each
//   o2, u2, v2, w2     in   frame 2, 3 reals each
//   m                  out  M(3, 3)
//   t                  out  T(3)
//   status             out
// Status: 0; 1 frame 1 degenerate (|(U1 x V1) . W1| <= DADERNUL, or DADERNUL not read), the
// system not solved, or memory exhausted.
void stqc3d(const int32_t* dim, const double* o1, const double* u1, const double* v1,
            const double* w1, const double* o2, const double* u2, const double* v2,
            const double* w2, double* m, double* t, int32_t* status);

// Rotation by an angle about the axis through A: x -> A + R (x - A).
//   dim        in       3
//   a          in       A(3)
//   axis       in/out   [3] reals, normalised in place
//   angle      in       degrees
//   m          out      M(3, 3)
//   t          out      T(3)
//   status     out
// Status: 0; 1 |axis| <= DDSPANUL ("STRO3D : Le vecteur de l'axe est nul" on the debug unit),
// DDSPANUL not read, or memory exhausted.
void stro3d(const int32_t* dim, const double* a, double* axis, const double* angle, double* m,
            double* t, int32_t* status);

// Projection along D onto the plane through P0 with normal N: M = I - D N^T / (N . D),
// T = D (N . P0) / (N . D).
//   dim        in       3
//   p0         in       P0(3)
//   n          in/out   N(3), normalised in place
//   d          in/out   D(3), normalised in place
//   m          out      M(3, 3)
//   t          out      T(3)
//   status     out
// Status: 0; 1 |N| or |D| <= DDSPANUL ("STRFPJ : Le vecteur est nul"), DDSPANUL not read, or
// memory exhausted; 2 |N . D| <= DDSPANUL for the vectors as given ("STRFPJ : Le vecteur normal
// et la direct. orthog.").
void strfpj(const int32_t* dim, const double* p0, double* n, double* d, double* m, double* t,
            int32_t* status);

// Rotation matrix by an angle: in the plane ((c, -s), (s, c)) by rows; in space about the axis
// (made unit here; it must not be null).
// Arguments: dim in (2 or 3; another writes nothing); angle in (degrees); axis in [3] (dimension
// 3 only); M out (dim, dim).
// No status (an exception is reported under "STFROT" with 1).
void stfrot(const int32_t* dim, const double* angle, const double* axis, double* m);

// The angle's derivative times dR/d(theta): in the plane w ((-s, -c), (c, -s)); in space
// w (-s I + c [n]x + s n n^T).
// Arguments: dim in (2 or 3); angle in; its derivative in (both in degrees); axis in [3]; M out
// (dim, dim).
// No status (an exception is reported under "STFROTD" with 1).
void stfrotd(const int32_t* dim, const double* angle, const double* dangle, const double* axis,
             double* m);

// The composite curve of the plane curves obtained by dropping the third coordinate of every
// constituent of a composite curve (in z = 0): new 2D constituents with the same limits and
// orientations, on the input's parameter list.
// Arguments: curve in (SCR); result out; status out.
// Status: 0; 1 any record failure, a constituent of dimension below 2, or memory exhausted.
void stf2cr(const int32_t* curve, int32_t* result, int32_t* status);
}

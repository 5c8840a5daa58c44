// Composite curve editing that changes the structure and keeps the constituents' equations:
// reversing the direction of travel of a curve, of every curve of a list or list of lists, and
// of a composite curve; joining composite curves end to end; removing the constituents shorter
// than the joining tolerance DRRACSPA.
//
// Every result is made of new records; the inputs' records are left as they are. A reversed
// curve is a new CRB on the input's limited curve (CBL) with COD_ORIEN negated. A failure
// part-way leaves the records already written; the operation's name mark frees them.
//
// All arguments by address, status last (0 on entry), reported when non-zero and traced at
// debug level 2 or more under the names given. The debug lines quoted go to the debug unit when
// the debug level is not 0.
#pragma once

#include <cstdint>

extern "C" {
// The same curve travelled the other way: a new CRB on its CBL, COD_ORIEN negated, IDEN_IMA1,
// IDEN_IMA2, IDEN_INIT and APL_NUMEN copied.
// Arguments: curve in (CRB); reversed out (CRB); status out.
// Status: 0; 500 not a CRB, a failed read or write, or memory exhausted. Reported under
// "VINMU1".
void vinmu1(const int32_t* curve, int32_t* reversed, int32_t* status);

// Every curve of an entity reversed (vinmu1): a single curve (depth 0) gives its reversed CRB,
// a curve list or composite curve (depth 1) a new LCB, a list of curve lists (depth 2) a new LST
// of new LCBs.
// Arguments: entity in; order mode m in (m > 0 reverses the order of the curves of each list,
// m = 2 also the order of the lists); result out; status out.
// Status: 0; 1 a curve not reversed; 500 a failed read or write ("VINMG1 : probleme dans acces
// aux structures MG "); 600 a work block not obtained, or memory exhausted ("VINMG1 : erreur
// dans gestion des allocs "). Reported under "VINMG1".
void vinmg1(const int32_t* entity, const int32_t* mode, int32_t* result, int32_t* status);

// The composite curve travelled the other way over the same parameter range: constituents
// reversed in reverse order, the parameter list p(1..n) mirrored to p(1) + p(n) - p(n + 1 - j),
// COD_REPAR and COD_PARAM copied. The point at t of the result is the input's at
// p(1) + p(n) - t.
// Arguments: curve in (SCR); reversed out (SCR); status out.
// Status: 0; 100 not an SCR, any failed step, or memory exhausted. Reported under "VINSCR".
void vinscr(const int32_t* curve, int32_t* reversed, int32_t* status);

// The n composite curves joined end to end within DRRACSPA. Curves 1 and 2 fix the chain's
// direction: backward when curve 2 meets curve 1's start (reversed when start meets start),
// forward when it meets its end (reversed when end meets end); each further curve, kept or
// reversed, is joined to the free end of the chain on that side. The constituents, in chain
// order, make a new composite curve with the requested codes (slcbsc).
// Arguments: count n in (>= 2); curves in [n] (SCR); distribution code in (as slcbsc);
// COD_PARAM in (1 or 2); result out (SCR); status out.
// Status: 0; 1 n < 2, or any other failure ("SCRFUS: Erreur generique"); 2 a curve that does
// not meet the chain ("SCRFUS: Les SCR ne sont pas continues a DRRACSPA"); 100 a work block not
// obtained, or memory exhausted ("SCRFUS: Erreur alloc"). Reported under "SCRFUS".
void scrfus(const int32_t* count, const int32_t* curves, const int32_t* code,
            const int32_t* cod_param, int32_t* result, int32_t* status);

// The composite curve without its constituents of length at most DRRACSPA (measured by vlnmg0
// at that tolerance). Each kept constituent keeps its start value in the new parameter list, so
// a removed span joins the kept one before it and leading removed spans shorten the range. The
// kept neighbour grows by a tenth of what was removed (vexcb0 at tolerance ACSPACRB, the removed
// length as magnitude bound): the first kept one at its start by a tenth of all leading removed
// lengths, the last kept one at its end by a tenth of each removed length after it. A grown
// constituent is a new CRB on a new CBL of the same equation (COD_ORIEN, IDEN_IMA1, IDEN_IMA2,
// APL_NUMEN and a positive IDEN_INIT copied); when vexcb0 declines (a code other than 0), the
// constituent stays as it is.
// Arguments: curve in (SCR); result out (SCR); status out.
// Status: 0; -1 no constituent short, nothing written; 1 every constituent short, not an SCR,
// any failed step, or memory exhausted. Reported under "SHCLFT".
void shclft1(const int32_t* curve, int32_t* result, int32_t* status);
}

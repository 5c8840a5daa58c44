// FOG inputs converted into classical ones while the connector is open.
#include "fog/fog_to_classical.h"

#include <algorithm>
#include <iterator>
#include <list>
#include <vector>

#include "fog/connector.h"
#include "fog/database_reads.h"
#include "fog/face_to_pile.h"
#include "fog/links_to_classical.h"
#include "fog/messages.h"
#include "fog/shell_check.h"
#include "pile/context_read.h"
#include "pile/memo.h"
#include "pile/pile_to_db.h"
#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/fog_connections.h"
#include "platform/database/fog_faces.h"
#include "platform/database/fog_topology.h"
#include "platform/database/lists.h"
#include "platform/database/option_sets.h"
#include "platform/database/queries.h"
#include "platform/database/topology.h"
#include "platform/runtime/entry_barrier.h"
#include "topology/connector_faces.h"

namespace {

using namespace qrk::db;
using qrk::fog::created;
using qrk::fog::EdgePieceRecord;
using qrk::fog::int_attr;
using qrk::fog::labels_of;
using qrk::fog::listed;
using qrk::fog::read_on;
using qrk::fog::reals_of;

// These internal statuses end in the connector's status word. error_of compares them with
// no_faces: 1 to 3 give an error label of code 101, higher ones give 15000, so the number chosen
// for a new status decides which code the caller sees.
constexpr int32_t bad_input = 1;
constexpr int32_t not_found = 2;
constexpr int32_t no_faces = 3;
constexpr int32_t pile_failure = 4;
constexpr int32_t read_failure = 5;
constexpr int32_t bad_data = 101;
constexpr int32_t failure = 15000;

// A piece of a shared G edge and the sides found on it, first and second.
struct SharedPiece {
    // An entry is keyed by edge and equation together. edge_pieces fills the key and the FOG faces
    // while reading the G edges; record_face_edge_rows later fills the classical faces, edges and
    // second side. A zero label means that side has not been met yet.
    int32_t first_face = 0, first_edge = 0;
    int32_t second_face = 0, second_side = 0, second_edge = 0;
    int32_t equation = 0;
    int32_t first_fog = 0, second_fog = 0;
    int32_t edge = 0;
};

// The pending shared-edge list: kept from the first FOG face of a G shell to the sharing after
// its last, so that a G edge between two faces of the shell becomes one classical edge.
std::list<SharedPiece>& pending() {
    // The list is created on first use and serves every caller, so entries outlive the call that
    // added them until something clears the list.
    static std::list<SharedPiece> pieces;
    return pieces;
}

// The edge alone is not enough, since a G edge has an entry for each of its pieces. Null means the
// piece was never noted, as for the pieces of a free edge. The pointer stays valid while entries
// are added, because a std::list does not move its elements.
SharedPiece* pending_piece(int32_t edge, int32_t equation) {
    for (SharedPiece& p : pending())
        if (p.edge == edge && p.equation == equation)
            return &p;
    return nullptr;
}

// Links a classical face to its FOG face with the parameter ranges of the patch it lies on; k is
// the patch's position, from 1, in the aggregate.
int32_t record_patch_face_row(int32_t fog_face, int32_t rows, int32_t face, int32_t u_list,
                              int32_t v_list, int32_t k) {
    TableFogNofog* table = qrk::fog::table();
    if (table == nullptr)
        return not_found;
    // Types are tested before anything is read from the labels, and rows below 1 is refused
    // because it divides k just below.
    if (wdntypc(face) != KTCFAC || wdntypc(u_list) != KTDFLT || wdntypc(v_list) != KTDFLT ||
        k < 1 || rows < 1)
        return read_failure;
    // Patches are numbered along u first. With rows = 3, k = 5 gives i = 4 % 3 + 1 = 2 and j = 4 /
    // 3 + 1 = 2, so the patch spans the 2nd to 3rd values of both parameter lists.
    const int32_t i = (k - 1) % rows + 1, j = (k - 1) / rows + 1;
    double u[2] = {}, v[2] = {};
    if (!read_on(u_list, [&] { wdrfltc(u_list, i, 2, u); }) ||
        !read_on(v_list, [&] { wdrfltc(v_list, j, 2, v); }))
        return read_failure;
    table->WriteRow(face, fog_face, 0, u[0], u[1], v[0], v[1]);
    return qrk::fog::status_word();
}

// Goes from the face through its boundaries and sides to each classical edge, and recognises the G
// edge piece it came from by the equation they have in common. A match gives a table row and, for
// a shared G edge, one side of its pending entry.
int32_t record_face_edge_rows(int32_t face, const EdgePieceRecord* records, int32_t count) {
    TableFogNofog* table = qrk::fog::table();
    if (table == nullptr)
        return not_found;
    std::vector<int32_t> boundaries;
    if (wdntypc(face) != KTCFAC || !labels_of(face, &boundaries))
        return read_failure;
    // A negative count is taken as no records.
    const EdgePieceRecord* end = records + std::max(count, 0);
    for (const int32_t boundary : boundaries) {
        std::vector<int32_t> sides;
        if (!labels_of(boundary, &sides))
            return read_failure;
        for (const int32_t side : sides) {
            int32_t edge = 0, equation = 0;
            if (!int_attr(side, W_PTR_RELDAT, &edge) || !int_attr(edge, W_PTR_HERDAT, &equation))
                return read_failure;
            const EdgePieceRecord* r = std::find_if(
                records, end, [&](const EdgePieceRecord& e) { return e.equation == equation; });
            // Not a failure: an edge whose equation belongs to no G edge piece has no FOG
            // counterpart to record, so it gets no row and takes no part in the sharing.
            if (r == end)
                continue;
            table->WriteRow(edge, r->edge, 0, r->start, r->end, 0.0, 0.0);
            // WriteRow gives its outcome through the status word, so the word is tested after each
            // row and the walk stops at the first failure.
            if (qrk::fog::status_word() != 0)
                return qrk::fog::status_word();
            SharedPiece* p = pending_piece(r->edge, equation);
            if (p == nullptr)
                continue;
            // first_edge being zero is what tells the two sides apart, so the order in which faces
            // are converted decides which edge is kept. The side is stored for the second use
            // only, since that is the one share_converted_edges rewrites.
            if (p->first_edge == 0) {
                p->first_face = face;
                p->first_edge = edge;
            } else {
                p->second_face = face;
                p->second_side = side;
                p->second_edge = edge;
            }
        }
    }
    return 0;
}

// Points the second side of each shared piece at the first side's edge, so that both faces refer
// to one classical edge. It must run after the last face's rows are recorded; before that, second
// sides are still unknown.
int32_t share_converted_edges() {
    const int32_t reldat = W_PTR_RELDAT;
    for (const SharedPiece& p : pending()) {
        // Only one face of the shell used this piece, so its side keeps its own edge.
        if (p.second_face == 0)
            continue;
        if (!read_on(p.second_side, [&] { wuiatt(&p.second_side, &reldat, &p.first_edge); }))
            return read_failure;
    }
    // Reached only when every side was written. After a failure the entries remain, and in a
    // shell's conversion PendingScope empties the list.
    pending().clear();
    return 0;
}

// The edge-piece records of a FOG face's G edges, in boundary, edge and piece order, with the
// pieces of shared G edges noted in the pending list.
int32_t edge_pieces(int32_t fog_face, std::vector<EdgePieceRecord>* records) {
    int32_t nb = 0;
    if (!read_on(fog_face, [&] { wdrnbfog(&fog_face, &nb); }))
        return read_failure;
    for (int32_t k = 1; k <= nb; ++k) {
        int32_t edges = 0;
        if (!read_on(fog_face, [&] { wdrnebng(&fog_face, &k, &edges); }))
            return read_failure;
        for (int32_t j = 1; j <= edges; ++j) {
            int32_t edge = 0, curve2d = 0, orientation = 0, curve = 0, code = 0;
            int32_t parameters = 0, piece_list = 0;
            std::vector<int32_t> pieces;
            std::vector<double> t;
            // Piece i runs from t[i] to t[i + 1], so there must be one more parameter than pieces:
            // 3 pieces need at least 4 values. A shorter list is refused here, before the loop
            // below indexes it.
            if (!read_on(fog_face,
                         [&] { wdr1ebng(&fog_face, &k, &j, &edge, &curve2d, &orientation); }) ||
                !read_on(edge, [&] { wdrspeog(&edge, &curve, &code); }) ||
                !int_attr(curve, W_LBL_U_PARA, &parameters) ||
                !int_attr(curve, W_PTR_HERDAT, &piece_list) || !labels_of(piece_list, &pieces) ||
                !reals_of(parameters, &t) || t.size() < pieces.size() + 1)
                return read_failure;
            // Any code other than W_CST_FREE counts as shared, and only shared pieces enter the
            // pending list.
            const int32_t shared = code != W_CST_FREE ? 1 : 0;
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                // The equation is two links away, from piece to limited curve to equation. It is
                // the key that record_face_edge_rows later compares with the W_PTR_HERDAT of the
                // classical edges.
                int32_t limited = 0, equation = 0;
                if (!int_attr(pieces[i], W_PTR_RELDAT, &limited) ||
                    !int_attr(limited, W_PTR_HERDAT, &equation))
                    return read_failure;
                records->push_back(EdgePieceRecord{equation, edge, t[i], t[i + 1], shared});
                if (shared == 0)
                    continue;
                // The first meeting of a piece creates its entry. When the same edge and equation
                // come up again, normally from the neighbouring face, only second_fog is set, so
                // both sides use one entry.
                if (SharedPiece* p = pending_piece(edge, equation))
                    p->second_fog = fog_face;
                else
                    pending().push_back(
                        SharedPiece{.equation = equation, .first_fog = fog_face, .edge = edge});
            }
        }
    }
    return 0;
}

// Matches each face of the envelope to a patch of the FOG face's support by equation, then writes
// its face row and its edge rows.
int32_t trans_fog_fac_rows(int32_t fog_face, int32_t envelope) {
    if (wdntypc(envelope) != KTCENV)
        return read_failure;
    int32_t support = 0, orientation = 0, rows = 0, u_list = 0, v_list = 0;
    std::vector<int32_t> patches;
    if (!read_on(fog_face, [&] { wdrspfog(&fog_face, &support, &orientation); }) ||
        !int_attr(support, W_NBR_ROWS, &rows) || !int_attr(support, W_LBL_U_PARA, &u_list) ||
        !int_attr(support, W_LBL_V_PARA, &v_list) || !labels_of(support, &patches))
        return read_failure;
    // Kept in patch order, because the position found here becomes the k from which the parameter
    // ranges are derived.
    std::vector<int32_t> equations(patches.size());
    for (std::size_t k = 0; k < patches.size(); ++k) {
        int32_t limited = 0;
        if (!int_attr(patches[k], W_PTR_RELDAT, &limited) ||
            !int_attr(limited, W_PTR_HERDAT, &equations[k]))
            return read_failure;
    }
    // The records are read once for the whole FOG face, since an edge of any of its classical
    // faces may come from any of its G edges. Reading them also fills the pending list, which must
    // happen before the edge rows look there.
    std::vector<EdgePieceRecord> records;
    int32_t status = edge_pieces(fog_face, &records);
    if (status != 0)
        return status;
    std::vector<int32_t> faces;
    if (!labels_of(envelope, &faces))
        return read_failure;
    for (const int32_t face : faces) {
        int32_t equation = 0;
        // Several faces may carry the same equation when trimming splits a patch; each then gets
        // its own row with the same ranges.
        if (!int_attr(face, W_PTR_RELDAT, &equation))
            return read_failure;
        const auto at = std::find(equations.begin(), equations.end(), equation);
        // Unlike an edge, a face without a match is a failure: its parameter ranges could not be
        // determined.
        if (at == equations.end())
            return read_failure;
        // From index to position: a match at index 4 gives k = 5.
        const auto k = static_cast<int32_t>(at - equations.begin()) + 1;
        status = record_patch_face_row(fog_face, rows, face, u_list, v_list, k);
        if (status == 0)
            status =
                record_face_edge_rows(face, records.data(), static_cast<int32_t>(records.size()));
        if (status != 0)
            return status;
    }
    return 0;
}

// Takes the FOG face to the pile, has vfogf0 work on it there, brings the resulting envelope back
// to the database and records the correspondence rows.
int32_t trans_fog_fac(int32_t fog_face, int32_t* envelope) {
    double space = 0.0, parameter = 0.0;
    int32_t st = 0;
    // Both settings are read before anything is made, so a failed read leaves no objects behind.
    scxrdd("DRRACSPA", &space, &st, 8);
    if (st > 0)
        return pile_failure;
    scxrdd("DRRACPAR", &parameter, &st, 8);
    if (st > 0)
        return pile_failure;
    int32_t pile_face = 0;
    // This replaces the face's support and its G edges' curves by normalised ones. The rows must
    // therefore be read after it, or their equations would not be those of the faces and edges
    // made from the pile.
    int32_t status = TransFogFacPile(fog_face, &pile_face);
    if (status != 0)
        return status;
    int32_t local = 0;
    vfogf0(&pile_face, &space, &parameter, &local, &st);
    if (st > 0)
        return no_faces;
    // The memo turns towards the database, so that the trimmed faces' patch and curve records
    // give back the support's and the pieces' own equations.
    if (wzchng() == 0)
        return pile_failure;
    const int32_t made = wzlenv(&local);
    if (!created(made))
        return pile_failure;
    *envelope = made;
    // The envelope has already been handed out here, so a failure while writing rows leaves it
    // set. Callers must test the status, not whether the envelope is nonzero.
    return trans_fog_fac_rows(fog_face, made);
}

// The pending list emptied on every exit of a shell's conversion.
struct PendingScope {
    // The list is emptied on entry too, because TransFogFac can be called outside a shell's
    // conversion and leaves its shared pieces there.
    PendingScope() { pending().clear(); }
    ~PendingScope() { pending().clear(); }
    PendingScope(const PendingScope&) = delete;
    PendingScope& operator=(const PendingScope&) = delete;
};

// The G shell's area, box, shape code and shape label written on the classical shell.
int32_t copy_shell_attributes(int32_t fog_shell, int32_t shell) {
    double area = 0.0;
    // All four values are read before the first is written, so a failed read leaves the classical
    // shell unchanged.
    int32_t box = 0, shape = 0, shape_label = 0;
    if (!qrk::fog::real_attr(fog_shell, W_FLT_AREA, &area) ||
        !int_attr(fog_shell, W_LBL_CONBOX, &box) || !int_attr(fog_shell, W_COD_SHAPE, &shape) ||
        !int_attr(fog_shell, W_LBL_SHAPE, &shape_label))
        return read_failure;
    const int32_t area_attr = W_FLT_AREA, box_attr = W_LBL_CONBOX, shape_attr = W_COD_SHAPE,
                  shape_label_attr = W_LBL_SHAPE;
    if (!read_on(shell, [&] { wudatt(&shell, &area_attr, &area); }) ||
        !read_on(shell, [&] { wuiatt(&shell, &box_attr, &box); }) ||
        !read_on(shell, [&] { wuiatt(&shell, &shape_attr, &shape); }) ||
        !read_on(shell, [&] { wuiatt(&shell, &shape_label_attr, &shape_label); }))
        return read_failure;
    return 0;
}

// Converts the FOG faces one by one, gathers the resulting faces into one classical shell, then
// completes the table, the links, the shared edges and the attributes. The shell is given out only
// when every step succeeded.
int32_t conv_shg_shl(int32_t fog_shell, int32_t* out) {
    const PendingScope scope;
    TableFogNofog* table = qrk::fog::table();
    ListeLabels* inputs = qrk::fog::transferred_inputs();
    if (table == nullptr || inputs == nullptr)
        return not_found;
    int32_t n = 0;
    // A G shell without faces is refused.
    if (!read_on(fog_shell, [&] { wdrnfshg(&fog_shell, &n); }) || n < 1)
        return read_failure;
    std::vector<int32_t> faces;
    for (int32_t k = 1; k <= n; ++k) {
        int32_t fog_face = 0, envelope = 0;
        if (!read_on(fog_shell, [&] { wdr1fshg(&fog_shell, &k, &fog_face); }))
            return read_failure;
        const int32_t status = TransFogFac(fog_face, &envelope);
        if (status != 0)
            return status;
        std::vector<int32_t> made;
        if (!labels_of(envelope, &made))
            return read_failure;
        // One FOG face may give several classical faces, so the final count can exceed n.
        faces.insert(faces.end(), made.begin(), made.end());
    }
    const int32_t warping = -1, m = static_cast<int32_t>(faces.size());
    const int32_t shell = wdlshl(&warping, &m, faces.data());
    if (!created(shell))
        return read_failure;
    // The face rows were written before the shell existed, so its label is filled in now.
    // recorded_shell depends on it when the same G shell is asked for again.
    for (const int32_t face : faces) {
        const int32_t row = table->FindClassical(face);
        if (row < 0)
            return read_failure;
        table->SetShellLabel(row, shell);
    }
    // Append also answers through the status word, which starts the chain below; each later step
    // runs only while the status is 0.
    inputs->Append(fog_shell);
    int32_t status = qrk::fog::status_word();
    if (status == 0)
        status = TransLinksNofog(fog_shell);
    if (status == 0)
        status = share_converted_edges();
    if (status == 0)
        status = copy_shell_attributes(fog_shell, shell);
    if (status == 0)
        *out = shell;
    return status;
}

// The option set of the check made before a shell is converted: supports and consistency not
// checked; 0 when it cannot be made.
int32_t check_options() {
    int32_t set = 0;
    wdopar(&set);
    if (!created(set))
        return 0;
    const int32_t null = W_CST_NULL;
    constexpr char support[] = "SUPPORT", consistency[] = "CONSISTENCY";
    // The length passed excludes the terminating zero: "SUPPORT" occupies 8 bytes and is passed as
    // 7.
    wdwpai(&set, support, &null, static_cast<int>(sizeof support - 1));
    wdwpai(&set, consistency, &null, static_cast<int>(sizeof consistency - 1));
    wdxpar(&set);
    // The calls above are not tested one by one; the set's error code is read once, after the last
    // of them.
    return wdnerrc(set) > 0 ? 0 : set;
}

// The classical shell recorded for a converted G shell's first FOG face.
int32_t recorded_shell(int32_t fog_shell, int32_t* shell) {
    int32_t face = 0;
    const int32_t first = 1;
    if (!read_on(fog_shell, [&] { wdr1fshg(&fog_shell, &first, &face); }))
        return not_found;
    // The table is not tested here because fog_nofog_exp, the caller, has already refused a
    // missing one.
    const TableFogNofog* table = qrk::fog::table();
    // One face is enough: conv_shg_shl writes the same shell label on the row of each face it
    // made.
    const int32_t row = table->FindFog(face);
    if (row < 0)
        return not_found;
    *shell = table->ShellLabel(row);
    return 0;
}

// The links of a label recorded as transferred.
int32_t record_transferred(int32_t label) {
    qrk::fog::transferred_inputs()->Append(label);
    if (qrk::fog::status_word() != 0)
        return FogStatusToCode(qrk::fog::status_word());
    return FogStatusToCode(TransLinksNofog(label));
}

// The error label of a failed conversion, its internal status left in the status word.
int32_t error_of(int32_t status) {
    qrk::fog::set_status_word(status);
    return wdlwerc(status <= no_faces ? bad_data : failure);
}

// Converts a point, an aggregate curve or a G shell, or gives back what is already known for it.
// Points and curves are their own classical form, so only their links are carried over; a G shell
// yields a separate classical shell.
int32_t fog_nofog_exp(int32_t label) {
    // The word is read again at the end, so a value left by an earlier call would make this one
    // fail.
    qrk::fog::set_status_word(0);
    ListeLabels* inputs = qrk::fog::transferred_inputs();
    const ListeLabels* outputs = qrk::fog::transferred_outputs();
    if (inputs == nullptr || outputs == nullptr || qrk::fog::table() == nullptr)
        return error_of(pile_failure);
    const int32_t type = wdntypc(label);
    if (wdnerrc(label) > 0 || (type != KTDXYZ && type != KTDACV && type != KTCSHG))
        return error_of(bad_input);
    // Being in the inputs means the label was already transferred; being only in the outputs means
    // it is known to the connector but its links have not yet been carried this way.
    const bool in_inputs = inputs->Contains(label) == 1;
    const bool in_outputs = outputs->Contains(label) == 1;
    int32_t result = 0, code = 0;
    if (!in_inputs && !in_outputs) {
        if (type != KTCSHG) {
            code = record_transferred(label);
            result = label;
        } else {
            const int32_t set = check_options();
            if (set == 0)
                return error_of(pile_failure);
            // The shell is checked before conversion, and an answer of 1 or more refuses it,
            // except 1027, which is let through.
            const int32_t checked = wactrlshg(&label, &set);
            if (checked >= 1 && checked != 1027)
                return error_of(bad_input);
            code = ConvShgShl(label, &result);
        }
    } else {
        // A known G shell is not converted twice; the classical shell recorded for it is returned,
        // so repeated calls give the same label.
        if (type == KTCSHG) {
            const int32_t status = recorded_shell(label, &result);
            if (status != 0)
                return error_of(status);
        } else {
            result = label;
        }
        // A label known only as an output is recorded as an input now, so its links are carried
        // over once and later calls skip this step.
        if (!in_inputs)
            code = record_transferred(label);
    }
    // A positive code from a step comes first; otherwise the status word decides, so a failure
    // reported only there is still caught.
    const int32_t status = code > 0 ? code : qrk::fog::status_word();
    qrk::fog::set_status_word(status);
    return status == 0 ? result : error_of(status);
}

// The internal status of a conversion's answer: 2 for 101, 4 for any other error.
int32_t answer_status(int32_t answer) {
    const int32_t code = wdnerrc(answer);
    if (code <= 0)
        return 0;
    return code == bad_data ? not_found : pile_failure;
}

// Each element of a connection listing converted; a listing that failed is 3.
int32_t convert_listed(int32_t list) {
    std::vector<int32_t> labels;
    if (!listed(list, &labels))
        return no_faces;
    for (const int32_t element : labels) {
        const int32_t status = answer_status(fog_nofog_exp(element));
        if (status != 0)
            return status;
    }
    return 0;
}

// Converts the objects connected to the label first and the label itself last. Points and curves
// bring in their supports; curves and G shells also bring in what wdncnxsu lists for them.
int32_t fog_nofog_imp_status(int32_t label, int32_t* result) {
    const int32_t type = wdntypc(label);
    if (wdnerrc(label) > 0 || (type != KTDXYZ && type != KTDACV && type != KTCSHG))
        return bad_input;
    if (type != KTCSHG) {
        std::vector<int32_t> supports;
        if (!listed(wdncnxel(&label), &supports))
            return no_faces;
        for (const int32_t support : supports) {
            const int32_t kind = wdntypc(support);
            if (kind == 0)
                return no_faces;
            // An aggregate patch is passed over: fog_nofog_exp takes only points, aggregate curves
            // and G shells, and would answer with an error.
            if (kind == KTDAPA)
                continue;
            // A FOG face is not accepted by fog_nofog_exp either, so the label in its W_PTR_HERDAT
            // is converted in its place. When that is zero there is nothing to convert and the
            // support is skipped.
            int32_t converted = support;
            if (kind == KTCFOG && !int_attr(support, W_PTR_HERDAT, &converted))
                return no_faces;
            if (converted == 0)
                continue;
            const int32_t status = answer_status(fog_nofog_exp(converted));
            if (status != 0)
                return status;
        }
    }
    if (type != KTDXYZ) {
        // A curve is walked by itself, while for a G shell the labels it holds are walked in its
        // place. A negative count is treated as zero and leaves nothing to walk.
        std::vector<int32_t> walked{label};
        if (type == KTCSHG) {
            int32_t n = 0;
            if (!read_on(label, [&] { wdrnfshg(&label, &n); }))
                return not_found;
            walked.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
            if (n > 0 &&
                !read_on(label, [&] { wriaatc(label, W_ARR_LABELS, 1, n, walked.data()); }))
                return not_found;
        }
        for (const int32_t object : walked) {
            const int32_t status = convert_listed(wdncnxsu(&object));
            if (status != 0)
                return status;
        }
    }
    *result = fog_nofog_exp(label);
    return answer_status(*result);
}

int32_t fog_nofog_imp(int32_t label) {
    qrk::fog::set_status_word(0);
    int32_t result = 0;
    int32_t status = 0;
    try {
        status = fog_nofog_imp_status(label, &result);
    } catch (const std::bad_alloc&) {
        // Caught here so that running out of memory still goes through error_of and leaves 4 in
        // the status word.
        status = pile_failure;
    }
    // Each nested fog_nofog_exp resets the status word, so the status of the whole operation is
    // written again once they are done.
    qrk::fog::set_status_word(status);
    return status == 0 ? result : error_of(status);
}

} // namespace

int32_t FogNofogExp(int32_t label) {
    return qrk::rt::guard_label(
        "FogNofogExp", failure, [] { return wdlwerc(failure); },
        [&] { return fog_nofog_exp(label); });
}

int32_t FogNofogImp(int32_t label) {
    return qrk::rt::guard_label(
        "FogNofogImp", failure, [] { return wdlwerc(failure); },
        [&] { return fog_nofog_imp(label); });
}

// Returns a code from FogStatusToCode, while the entries below return what run_step gives.
// fog_nofog_exp uses the result directly as its code, so the two kinds must not be mixed.
int32_t ConvShgShl(int32_t shell, int32_t* out) {
    *out = 0;
    return FogStatusToCode(qrk::fog::run_step([&] { return conv_shg_shl(shell, out); }));
}

// The envelope is zeroed first, so a failure before it is made leaves 0.
int32_t TransFogFac(int32_t face, int32_t* envelope) {
    *envelope = 0;
    return qrk::fog::run_step([&] { return trans_fog_fac(face, envelope); });
}

int32_t TransFogFacRows(int32_t face, int32_t envelope) {
    return qrk::fog::run_step([&] { return trans_fog_fac_rows(face, envelope); });
}

int32_t RecordPatchFaceRow(int32_t fog_face, int32_t rows, int32_t face, int32_t u_list,
                           int32_t v_list, int32_t k) {
    return qrk::fog::run_step(
        [&] { return record_patch_face_row(fog_face, rows, face, u_list, v_list, k); });
}

int32_t RecordFaceEdgeRows(int32_t face, const EdgePieceRecord* records, int32_t count) {
    return qrk::fog::run_step([&] { return record_face_edge_rows(face, records, count); });
}

int32_t ShareConvertedEdges() {
    return qrk::fog::run_step([] { return share_converted_edges(); });
}

extern "C" int32_t waefgnfg(const int32_t* label) {
    return FogNofogExp(*label);
}

extern "C" int32_t waifgnfg(const int32_t* label) {
    return FogNofogImp(*label);
}

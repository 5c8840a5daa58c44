// Classical results converted back to FOG form while the connector is open.
#include "fog/classical_to_fog.h"

#include <new>
#include <string>
#include <vector>

#include "fog/connector.h"
#include "fog/database_reads.h"
#include "fog/links_to_fog.h"
#include "fog/messages.h"
#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/fog_faces.h"
#include "platform/database/fog_topology.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/queries.h"
#include "platform/database/topology.h"
#include "platform/modeler/trace_stream.h"
#include "platform/runtime/entry_barrier.h"

namespace {

using namespace qrk::db;
using qrk::fog::created;
using qrk::fog::int_attr;
using qrk::fog::labels_of;
using qrk::fog::read_on;

// Two numberings of failure meet here. The steps return 1 or 5 as internal statuses, which
// step_code passes through FogStatusToCode; 101 and 15000 are the error codes wdlwerc turns into
// the label a caller receives. An allocation status of 1 is therefore not the outcome 1 of
// conversion_error, which stands for a refused label.
constexpr int32_t allocation = 1;
constexpr int32_t read_failure = 5;
constexpr int32_t bad_data = 101;
constexpr int32_t failure = 15000;

// A list traced after its heading, or the text standing for it when it is empty.
void trace_list(const char* heading, const Liste_2_Arg& list, const char* empty) {
    // A null heading goes straight to the list. A heading whose message answers 0 ends the trace,
    // so neither the list nor its empty text follows.
    if (heading != nullptr && PrintTestMessage(heading) == 0)
        return;
    if (list.IsEmpty() == 1)
        PrintTestMessage(empty);
    else if (qrk::fog::test_messages_on())
        list.Print();
}

void trace_labelled(const char* text, int32_t label) {
    PrintTestMessage((text + std::to_string(label)).c_str());
}

// l traced on the line of its heading.
void trace_inserted(const Liste_2_Arg& l) {
    if (!qrk::fog::test_messages_on())
        return;
    VyxQLMOutput::GetOut() << "  : lecture de la liste l apres insertion : ";
    trace_list(nullptr, l, " l vide");
}

// The aggregate curve of one piece over [u0, u1] of a curve equation, with parameters (0, 1).
int32_t one_piece_curve(int32_t equation, const double* range, int32_t* curve) {
    const int32_t same = W_CST_SAME, two = 2;
    const double unit[2] = {0.0, 1.0};
    // Each step runs only on a label the step before it created and otherwise hands on 0, so the
    // last test covers the whole chain. The limits come from range but the parameters from unit: a
    // curve cut over [2, 5] still runs from 0 to 1 as a piece.
    const int32_t limited = wdllcv(&range[0], &range[1], &equation);
    const int32_t oriented = created(limited) ? wdlocv(&limited, &same) : 0;
    const int32_t list = created(oriented) ? wdllisc(1, &oriented) : 0;
    const int32_t values = created(list) ? wdlflt(&two, unit) : 0;
    *curve = created(values) ? wdlacv(&list, &values) : 0;
    return created(*curve) ? 0 : read_failure;
}

// Limits the surface equation to [0, 1] in both directions and wraps it as a 1 by 1 grid with the
// same values as parameters. u and v must each have room for two reals; they hold 0 and 1
// afterwards even when a later step fails.
int32_t trans_fac_support(int32_t equation, int32_t* support, double* u, double* v) {
    u[0] = v[0] = 0.0;
    u[1] = v[1] = 1.0;
    const int32_t same = W_CST_SAME, two = 2;
    const int32_t limited = wdllpa(u, v, &equation);
    const int32_t oriented = created(limited) ? wdlopa(&limited, &same) : 0;
    const int32_t ulist = created(oriented) ? wdlflt(&two, u) : 0;
    const int32_t vlist = created(ulist) ? wdlflt(&two, v) : 0;
    const int32_t grid = created(vlist) ? wdlmxlc(1, 1, &oriented) : 0;
    *support = created(grid) ? wdlapa(&grid, &ulist, &vlist) : 0;
    return created(*support) ? 0 : read_failure;
}

// WriteRow's outcome is taken from the status word, which is why it is read directly after the
// write. Edges pass 0 and 0 as the last two values, faces 0 and 1.
int32_t write_row(int32_t classical, int32_t fog, int32_t shell, double v3, double v4) {
    TableFogNofog* table = qrk::fog::table();
    if (table == nullptr)
        return read_failure;
    table->WriteRow(classical, fog, shell, 0.0, 1.0, v3, v4);
    return qrk::fog::status_word();
}

// The G oriented edge of one side; a new G edge and its row when the side's edge is free or not
// in l.
int32_t side_edge(int32_t shell, int32_t side, Liste_2_Arg& l, int32_t* oriented) {
    int32_t edge = 0, equation2d = 0, orientation = 0;
    int32_t warping = 0, code = 0, equation3d = 0;
    double range[2] = {};
    if (!read_on(side, [&] { wdrsar(&side, &edge, &equation2d, &orientation); }) ||
        !read_on(edge, [&] { wdredg(&edge, &warping, &code, range, &equation3d); }))
        return read_failure;
    // A free edge bounds one face only: it is never looked up.
    int32_t gedge = code == W_CST_FREE ? -1 : l.Find(edge);
    PrintTestMessage("");
    trace_labelled(gedge == -1 ? "EDG non traitee : Label = " : "EDG already converted : Label = ",
                   edge);
    // A free edge arrives with -1 just like one missing from l, so it gets a new G edge each time
    // it is met; another edge gets one G edge for all the sides that find it in l.
    if (gedge == -1) {
        int32_t curve = 0;
        // These reads replace the equation and range wdredg gave, so the edge's curve and this
        // side's 2D curve below are cut over the same interval.
        if (!int_attr(edge, W_PTR_HERDAT, &equation3d) ||
            !read_on(edge, [&] { wrdaatc(edge, W_ARR_U_BOX, 1, 2, range); }))
            return read_failure;
        int32_t status = one_piece_curve(equation3d, range, &curve);
        if (status != 0)
            return status;
        // The entry goes in with 0 before the G edge exists, and the last entry must then prove to
        // be this edge before its second value is opened for writing. If a later step fails, the
        // entry may still hold 0, but the caller returns before merging l into its result.
        l.Append(edge, 0);
        trace_inserted(l);
        const int32_t k = l.Size_Liste_2_Arg();
        int32_t* arg2 = l.Read_Arg_1(k) == edge ? l.modif_Arg_2(k) : nullptr;
        if (arg2 == nullptr)
            return allocation;
        gedge = wdleog(&code, &curve);
        if (!created(gedge))
            return read_failure;
        *arg2 = gedge;
        int32_t curve2d = 0;
        status = one_piece_curve(equation2d, range, &curve2d);
        if (status != 0)
            return status;
        *oriented = wdloeg(&gedge, &curve2d, &orientation);
        if (!created(*oriented))
            return read_failure;
        // The row comes last, once the G edge and its oriented edge both exist, so an earlier
        // failure leaves no row for this edge.
        return write_row(edge, gedge, shell, 0.0, 0.0);
    }
    // The known G edge is used again; only the 2D curve and the orientation belong to this side.
    // No row is needed, as one is written when a G edge is made.
    int32_t curve2d = 0;
    const int32_t status = one_piece_curve(equation2d, range, &curve2d);
    if (status != 0)
        return status;
    *oriented = wdloeg(&gedge, &curve2d, &orientation);
    return created(*oriented) ? 0 : read_failure;
}

// l is a private copy that grows from side to side, so an edge shared by two boundaries of the
// face is found the second time. l2 receives it only after every boundary has succeeded; on
// failure l2 is unchanged, though out may already hold some boundaries.
int32_t trans_fac_fog_boundaries(int32_t shell, int32_t count, const int32_t* boundaries,
                                 int32_t* out, Liste_2_Arg l, Liste_2_Arg& l2) {
    if (PrintTestMessage("TransFacFogBoundaries  : ") == 1)
        PrintTestMessage("");
    trace_list(nullptr, l2, " l2 vide");
    trace_list(" : TransFacFogBoundaries : l ", l, " l vide");
    for (int32_t b = 0; b < count; ++b) {
        int32_t boundary = boundaries[b];
        int32_t ne = wdnsizc(boundary);
        if (ne < 0 || wdnerrc(boundary) > 0)
            return read_failure;
        std::vector<int32_t> sides(static_cast<std::size_t>(ne)), oriented(sides.size());
        // sides was sized from wdnsizc, while ne comes back from the read. A differing count is
        // refused, because wdlbng takes ne labels from oriented.
        if (!read_on(boundary, [&] { wdrbnd(&boundary, &ne, sides.data()); }) ||
            static_cast<std::size_t>(ne) != sides.size())
            return read_failure;
        for (std::size_t k = 0; k < sides.size(); ++k) {
            const int32_t status = side_edge(shell, sides[k], l, &oriented[k]);
            if (status != 0)
                return status;
        }
        out[b] = wdlbng(&ne, oriented.data());
        if (!created(out[b]))
            return read_failure;
    }
    l2 = Liste_2_Arg::Union(l2, l);
    trace_list("TransFacFogBoundaries : l2 m.a.j. : ", l2, " l2 vide");
    PrintTestMessage("");
    trace_list("TransFacFogBoundaries : l ", l, " l vide");
    return 0;
}

// Builds the support, then the boundaries, then the FOG face and its row. outputliste starts empty
// and comes back holding known plus this face's edges. It is merged into collected before the FOG
// face is made, so collected can have grown even when the call fails; out is set only once the row
// is written.
int32_t trans_fac_fog(int32_t shell, int32_t face, int32_t* out, const Liste_2_Arg& known,
                      Liste_2_Arg& collected) {
    Liste_2_Arg outputliste;
    if (PrintTestMessage("TransFacFog : outputliste : ") == 1)
        PrintTestMessage("");
    trace_list(nullptr, outputliste, " outputliste vide");
    trace_list("TransFacFog : Oliste : ", collected, " Oliste vide");
    int32_t nb = wdnsizc(face);
    if (nb < 1 || wdnerrc(face) > 0)
        return read_failure;
    std::vector<int32_t> boundaries(static_cast<std::size_t>(nb)), gboundaries(boundaries.size());
    int32_t orientation = 0, other = 0, equation = 0;
    if (!read_on(face,
                 [&] { wdrfac(&face, &orientation, &other, &nb, boundaries.data(), &equation); }) ||
        static_cast<std::size_t>(nb) != boundaries.size())
        return read_failure;
    int32_t support = 0;
    double u[2] = {}, v[2] = {};
    int32_t status = trans_fac_support(equation, &support, u, v);
    if (status == 0)
        status = trans_fac_fog_boundaries(shell, nb, boundaries.data(), gboundaries.data(), known,
                                          outputliste);
    if (status != 0)
        return status;
    PrintTestMessage("");
    PrintTestMessage("TransFacFog : Sortie de TransFacFogBoundaries  ");
    PrintTestMessage("");
    trace_list("TransFacFog : outputliste : ", outputliste, " outputliste vide");
    collected = Liste_2_Arg::Union(collected, outputliste);
    PrintTestMessage("");
    PrintTestMessage("TransFacFog m.a.j. Oliste / outputliste : ");
    PrintTestMessage("");
    trace_list("  TransFacFog : Oliste m.a.j. : ", collected, " Oliste vide");
    PrintTestMessage("");
    trace_list("  TransFacFog : outputliste ", outputliste, " outputliste vide");
    const int32_t fog_face = wdlfog(&support, &nb, gboundaries.data(), &orientation);
    if (!created(fog_face))
        return read_failure;
    status = write_row(face, fog_face, shell, 0.0, 1.0);
    if (status == 0)
        *out = fog_face;
    return status;
}

// Converts the faces in order, with iliste as the edges already known and oliste as the edges
// collected, then joins the FOG faces into one G shell. An empty shell is a failure, and so is the
// first face that cannot be converted.
int32_t conv_shl_shg(int32_t shell, int32_t* out) {
    Liste_2_Arg iliste, oliste;
    PrintTestMessage("ConvShlShg : init OK");
    PrintTestMessage("");
    std::vector<int32_t> faces;
    if (!labels_of(shell, &faces) || faces.empty())
        return read_failure;
    std::vector<int32_t> fog_faces(faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const int32_t status = trans_fac_fog(shell, faces[i], &fog_faces[i], iliste, oliste);
        if (status != 0)
            return status;
        // What this face added becomes known to the next. If face 0 turns edge 12 into G edge 90,
        // face 1 finds 90 for edge 12 and builds its oriented edge on it, so both faces share one
        // G edge.
        iliste = Liste_2_Arg::Union(iliste, oliste);
        PrintTestMessage("");
        trace_labelled("ConvShlShg FAC no ", static_cast<int32_t>(i));
        PrintTestMessage("");
        trace_list("ConvShlShg : Iliste m.a.j. : ", iliste, "Iliste vide");
        trace_list("ConvShlShg : Oliste : ", oliste, "Oliste vide");
    }
    const auto n = static_cast<int32_t>(fog_faces.size());
    const int32_t gshell = wdlshg(&n, fog_faces.data());
    if (!created(gshell))
        return read_failure;
    ListeLabels* outputs = qrk::fog::transferred_outputs();
    if (outputs == nullptr)
        return read_failure;
    // The links are transferred only if the append left the status word at 0, and out is set only
    // after they succeed.
    outputs->Append(shell);
    int32_t status = qrk::fog::status_word();
    if (status == 0)
        status = TransLinksFog(shell);
    if (status == 0)
        *out = gshell;
    return status;
}

// The shell's shape code, shape label, area and box label written on the G shell.
bool copy_shell_attributes(int32_t shell, int32_t gshell) {
    int32_t shape = 0, shape_label = 0, box = 0;
    double area = 0.0;
    if (!int_attr(shell, W_COD_SHAPE, &shape) || !int_attr(shell, W_LBL_SHAPE, &shape_label) ||
        !qrk::fog::real_attr(shell, W_FLT_AREA, &area) || !int_attr(shell, W_LBL_CONBOX, &box))
        return false;
    // All four values have been read by now, so a failed read leaves the G shell untouched. A
    // failed write stops the ones after it but does not undo those before.
    const int32_t shape_attr = W_COD_SHAPE, label_attr = W_LBL_SHAPE, area_attr = W_FLT_AREA,
                  box_attr = W_LBL_CONBOX;
    return read_on(gshell, [&] { wuiatt(&gshell, &shape_attr, &shape); }) &&
           read_on(gshell, [&] { wuiatt(&gshell, &label_attr, &shape_label); }) &&
           read_on(gshell, [&] { wudatt(&gshell, &area_attr, &area); }) &&
           read_on(gshell, [&] { wuiatt(&gshell, &box_attr, &box); });
}

// The G shell holding the FOG face of the row of a shell's first face; 0 when there is none.
int32_t recorded_gshell(int32_t shell) {
    int32_t face = 0, gshell = 0;
    const TableFogNofog* table = qrk::fog::table();
    if (table == nullptr || wdnsizc(shell) < 1 ||
        !read_on(shell, [&] { wriaatc(shell, W_ARR_LABELS, 1, 1, &face); }))
        return 0;
    // A negative row means the face was never recorded. Otherwise the row leads to the FOG face,
    // and that face's W_PTR_HERDAT to the G shell. One face is enough, since conv_shl_shg puts all
    // the faces of a shell into the same G shell.
    const int32_t row = table->FindClassical(face);
    if (row < 0 || !int_attr(table->FogLabel(row), W_PTR_HERDAT, &gshell))
        return 0;
    return gshell;
}

// Declared ahead because the recursion runs both ways: conv_elements converts each element through
// it, and it converts lists through ConvLisFog and ConvMxlFog.
int32_t nofog_fog_exp(int32_t label);

// Each element converted into a new list (column by column for a two-dimensional one).
int32_t conv_elements(int32_t list, bool grid, int32_t* out) {
    std::vector<int32_t> elements;
    if (!labels_of(list, &elements) || elements.empty())
        return read_failure;
    int32_t rows = 1, columns = static_cast<int32_t>(elements.size());
    // A plain list counts as one row with a column per element. For a grid, rows times columns
    // must equal the number of labels, or the index below could leave results; the factors are
    // widened before multiplying.
    if (grid &&
        (!int_attr(list, W_NBR_ROWS, &rows) || !int_attr(list, W_NBR_COLUMN, &columns) ||
         rows < 1 || columns < 1 ||
         static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) != elements.size()))
        return read_failure;
    std::vector<int32_t> results(elements.size());
    for (int32_t c = 1; c <= columns; ++c)
        for (int32_t r = 1; r <= rows; ++r) {
            int32_t e = 0;
            if (grid ? !read_on(list, [&] { wdrmxlc(list, r, c, 1, &e); })
                     : !read_on(list, [&] { wriaatc(list, W_ARR_LABELS, c, 1, &e); }))
                return read_failure;
            // Column-major position: with 2 rows and 3 columns, row 1 of column 2 goes to index 2
            // and row 2 of column 3 to index 5. An element that fails does not stop the loop; its
            // error label takes its place.
            results[static_cast<std::size_t>((c - 1) * rows + r - 1)] = nofog_fog_exp(e);
        }
    *out = grid ? wdlmxlc(rows, columns, results.data()) : wdllisc(columns, results.data());
    return created(*out) ? 0 : read_failure;
}

// A conversion step's code (FogStatusToCode) run with its out label 0 on failure.
template <class Step> int32_t step_code(int32_t* out, Step step) {
    *out = 0;
    // The step writes to made rather than to out, because it may store a label before it fails;
    // the caller then still sees 0.
    int32_t made = 0;
    const int32_t status = qrk::fog::run_step([&] { return step(&made); });
    if (status == 0)
        *out = made;
    return FogStatusToCode(status);
}

// Outcomes 1 and 3 give an error label with code 101, any other 15000. The status word keeps the
// finer outcome.
int32_t conversion_error(int32_t outcome) {
    qrk::fog::set_status_word(outcome);
    return wdlwerc(outcome == 1 || outcome == 3 ? bad_data : failure);
}

// Checks the label, then chooses by type: lists are converted element by element, objects already
// transferred are answered from the records, shells are rebuilt as G shells, and points and curves
// keep their own label and have their links transferred. A failure is answered with an error
// label, never 0 or a partial result.
int32_t nofog_fog_exp(int32_t label) {
    qrk::fog::set_status_word(0);
    ListeLabels* inputs = qrk::fog::transferred_inputs();
    ListeLabels* outputs = qrk::fog::transferred_outputs();
    if (inputs == nullptr || outputs == nullptr || qrk::fog::table() == nullptr)
        return conversion_error(2);
    const int32_t type = wdntypc(label);
    // A label of 0 or less counts as an error without being asked for its code. A positive code
    // refuses the label; a negative one is a warning that is carried over to the result.
    const int32_t given = label > 0 ? wdnerrc(label) : 1;
    if (given > 0 ||
        (type != KTDXYZ && type != KTDACV && type != KTCSHL && type != KTDLIS && type != KTDMXL))
        return conversion_error(1);
    const int32_t warning = given < 0 ? given : 0;
    int32_t result = 0, code = 0;
    const bool in_outputs = outputs->Contains(label) == 1;
    const int32_t recorded = type == KTCSHL ? recorded_gshell(label) : 0;
    if (type == KTDLIS) {
        code = ConvLisFog(label, &result);
    } else if (type == KTDMXL) {
        code = ConvMxlFog(label, &result);
    } else if (in_outputs || inputs->Contains(label) == 1 || recorded != 0) {
        // A shell is answered by its recorded G shell and fails with outcome 2 if none is found,
        // even when listed as transferred. Other types answer with their own label.
        result = type == KTCSHL ? recorded : label;
        if (result == 0)
            return conversion_error(2);
        // An object known only from the inputs or from its row is now added to the outputs and its
        // links transferred. One already in the outputs skips this, so its links are not
        // transferred twice.
        if (!in_outputs) {
            outputs->Append(label);
            code = qrk::fog::status_word() != 0 ? 2 : FogStatusToCode(TransLinksFog(label));
        }
    } else if (type == KTCSHL) {
        // ConvShlShg adds the shell to the outputs and transfers its links itself, so only the
        // attributes remain to be copied.
        code = ConvShlShg(label, &result);
        if (code == 0 && !copy_shell_attributes(label, result))
            code = 2;
    } else {
        outputs->Append(label);
        code = qrk::fog::status_word() != 0 ? 2 : FogStatusToCode(TransLinksFog(label));
        result = label;
    }
    // Only positive codes are failures here; a negative one lets the result through.
    if (code > 0)
        return conversion_error(code);
    if (warning != 0)
        wdwerrc(result, warning);
    qrk::fog::set_status_word(0);
    return result;
}

// The internal status NofogFogImp gives a conversion's answer: `refused` for 101, 4 for another
// error.
int32_t answer_status(int32_t answer, int32_t refused) {
    // An answer of 0 or less has no error code to read and is treated as 15000, hence status 4.
    // Warnings, being negative, count as success.
    const int32_t code = answer > 0 ? wdnerrc(answer) : failure;
    if (code <= 0)
        return 0;
    return code == bad_data ? refused : 4;
}

// Converts the other party of every connection of the label first, then the label itself.
// Statuses: 1 refused type or label, 2 the label's own conversion refused, 3 a connection
// unreadable or its party refused, 4 another failure.
int32_t nofog_fog_imp(int32_t label, int32_t* result) {
    const int32_t type = wdntypc(label);
    const int32_t given = label > 0 ? wdnerrc(label) : 1;
    if (given > 0 ||
        (type != KTDXYZ && type != KTDACV && type != KTCSHL && type != KTDLIS && type != KTDMXL))
        return 1;
    std::vector<int32_t> objects{label};
    int32_t kind = type;
    if (type == KTDLIS || type == KTDMXL) {
        // For a list, the element type decides how connections are read, and each element is
        // searched for them. A list of any other element type skips the search and goes straight
        // to conversion.
        kind = wdnlty(&label);
        if (!labels_of(label, &objects))
            return 2;
    }
    if (kind == KTDXYZ || kind == KTDACV || kind == KTCSHL) {
        // Points keep their connections under other attributes than curves and shells, but the
        // walk is the same: count, then the k-th connection from 1, then the label of its other
        // party.
        const bool point = kind == KTDXYZ;
        const int32_t count = point ? W_NBR_CONNEC : W_NBR_SUPCON;
        const int32_t array = point ? W_ARR_CONNEC : W_ARR_SUPCON;
        const int32_t party = point ? W_PTR_SUPPOR : W_LBL_ELEMEN;
        for (const int32_t object : objects) {
            int32_t n = 0;
            if (!int_attr(object, count, &n))
                return 3;
            for (int32_t k = 1; k <= n; ++k) {
                int32_t connection = 0, other = 0;
                if (!read_on(object, [&] { wriaatc(object, array, k, 1, &connection); }) ||
                    !int_attr(connection, party, &other) || other < 1)
                    return 3;
                const int32_t status = answer_status(nofog_fog_exp(other), 3);
                if (status != 0)
                    return status;
            }
        }
    }
    *result = nofog_fog_exp(label);
    const int32_t status = answer_status(*result, 2);
    if (status != 0)
        return status;
    // The given warning is set on the result and read back; a result that does not carry exactly
    // that code is answered with status 2.
    if (given < 0) {
        wdwerrc(*result, given);
        if (wdnerrc(*result) != given)
            return 2;
    }
    return 0;
}

} // namespace

int32_t NofogFogExp(int32_t label) {
    return qrk::rt::guard_label(
        "NofogFogExp", failure, [] { return wdlwerc(failure); },
        [&] {
            try {
                return nofog_fog_exp(label);
            } catch (const std::bad_alloc&) {
                // Outcome 4 is neither 1 nor 3, so running out of memory gives an error label with
                // code 15000.
                return conversion_error(4);
            }
        });
}

int32_t NofogFogImp(int32_t label) {
    return qrk::rt::guard_label(
        "NofogFogImp", failure, [] { return wdlwerc(failure); },
        [&] {
            int32_t result = 0, status = 0;
            try {
                qrk::fog::set_status_word(0);
                status = nofog_fog_imp(label, &result);
            } catch (const std::bad_alloc&) {
                status = 4;
            }
            // Set after the conversion, because every nested nofog_fog_exp call writes its own
            // outcome to the status word. Statuses 1 to 3 are answered with 101 and status 4 with
            // 15000.
            qrk::fog::set_status_word(status);
            return status == 0 ? result : wdlwerc(status == 4 ? failure : bad_data);
        });
}

int32_t ConvShlShg(int32_t shell, int32_t* out) {
    return step_code(out, [&](int32_t* made) { return conv_shl_shg(shell, made); });
}

int32_t ConvLisFog(int32_t list, int32_t* out) {
    return step_code(out, [&](int32_t* made) { return conv_elements(list, false, made); });
}

int32_t ConvMxlFog(int32_t list, int32_t* out) {
    return step_code(out, [&](int32_t* made) { return conv_elements(list, true, made); });
}

// known is taken by value, so it stays as it was even if the caller passes the same list as
// collected.
int32_t TransFacFog(int32_t shell, int32_t face, int32_t* out, Liste_2_Arg known,
                    Liste_2_Arg& collected) {
    *out = 0;
    return qrk::fog::run_step([&] { return trans_fac_fog(shell, face, out, known, collected); });
}

// The second argument is not used. Unlike the other steps, this one does not clear out first:
// after a failure, entries beyond the failing boundary keep what the caller had there.
int32_t TransFacFogBoundaries(int32_t shell, int32_t, int32_t count, const int32_t* boundaries,
                              int32_t* out, Liste_2_Arg known, Liste_2_Arg& collected) {
    return qrk::fog::run_step(
        [&] { return trans_fac_fog_boundaries(shell, count, boundaries, out, known, collected); });
}

int32_t TransFacSupport(int32_t equation, int32_t* support, double* u, double* v) {
    *support = 0;
    return qrk::fog::run_step([&] { return trans_fac_support(equation, support, u, v); });
}

// The label is passed by address and read at once, before the guard in NofogFogExp is entered, so
// the pointer must not be null.
extern "C" int32_t waenfgfg(const int32_t* label) {
    return NofogFogExp(*label);
}

extern "C" int32_t wainfgfg(const int32_t* label) {
    return NofogFogImp(*label);
}

// Image and connection record services.
#include "pile/images.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "pile/context_read.h"
#include "pile/registry_errors.h"
#include "pile/support_images.h"
#include "platform/database/errors.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/queries.h"
#include "platform/database/quiet_reads.h"
#include "platform/database/registry.h"
#include "platform/runtime/entry_barrier.h"

using namespace qrk::db;
using qrk::pile::fail;
using qrk::pile::failed;

namespace {

// Reads, writes and removes the records that tie a point or an oriented curve to its images on
// supports. A ParametricImage joins an element, its image and the support it lies on; a
// ConnectionGS groups the images of a point under one composite support. The entries go through
// service, so the helpers signal a refusal by setting the current error and returning, and service
// attaches that error to the first object. The writers check the objects they are given, register
// the new records, then hang them on the element and the supports. The removals undo those links
// on the lists of both sides.
constexpr int32_t list_failure = 2;
// Codes 3 to 7 number an entry's arguments in order, 3 being the first. For wdwimh they are
// element, image, root, count and ranks. check_image_kinds also uses 6 for a 1D image point and 5
// for a 2D one when the root or the support reached is of the wrong kind.
constexpr int32_t bad_first = 3;
constexpr int32_t bad_second = 4;
constexpr int32_t bad_support = 5;
constexpr int32_t bad_count = 6;
constexpr int32_t bad_rank = 7;
constexpr int32_t nothing_removed = 13;

// Deeper than any topology the database holds; also bounds a list that holds itself.
constexpr int max_path_depth = 64;

// Runs a service: registry prepared, error reset, the error attached to the first object. An
// exception stopped in the service's own steps is its failure too: error 2 (memory exhausted),
// reported under the service's name and attached to the first object, so the caller's test sees
// it.
template <typename Body> void service(std::string_view name, int32_t first, Body&& body) noexcept {
    // The error is reset before the body runs, so that what is attached to the first object at the
    // end comes from this call and not from an earlier one.
    QrkInit(0);
    ErrorHandling::ResetError();
    qrk::db::guard_registry(name, std::forward<Body>(body));
    ErrorHandling::OtherCatchError(LabelHandling::GiveObject(first));
}

// Depth-first search of element below node through the elements of each object; the ranks
// of the first path found, top first. The status word a node gets from the search past its
// end is put back as it was.
bool FindElementPath(int32_t node, int32_t element, std::vector<int32_t>* path,
                     std::set<int32_t>* visited) {
    // Tested before the depth and visited checks. A start equal to the element leaves the path
    // empty, from which BuildImageHierarchy makes a hierarchy of 0 levels.
    if (node == element)
        return true;
    QrkObject* o = LabelHandling::GiveObject(node);
    // The visited set is not unwound on the way back, so a node searched in vain is not searched
    // again from another branch, and a cycle ends. A node 64 ranks down can still match by the
    // test above but is not opened.
    if (o == nullptr || path->size() >= max_path_depth || !visited->insert(node).second)
        return false;
    const int32_t saved = o->status();
    bool found = false;
    for (int32_t r = 1; !found; ++r) {
        const int32_t child = wdnlisc(node, r);
        if (child == 0)
            break;
        // Pushed before the descent and popped when it fails, so the path always holds the ranks
        // leading to the node being searched. An element that is second in the root's third object
        // leaves 3, 2.
        path->push_back(r);
        found = FindElementPath(child, element, path, visited);
        if (!found)
            path->pop_back();
    }
    o->set_status(saved);
    return found;
}

// A new hierarchy from root down to element, or an error label of code 102 when element is
// not below root.
int32_t BuildImageHierarchy(int32_t root, int32_t element) {
    std::vector<int32_t> path;
    std::set<int32_t> visited;
    if (!FindElementPath(root, element, &path, &visited))
        return wdlwerc(102);
    return wdlhprc(root, static_cast<int32_t>(path.size()), path.data());
}

// Registers a new registry object unless its construction set the current error.
template <typename T> int32_t registered(std::unique_ptr<T> object) {
    // This tests the current error, so one set before the construction also stops the
    // registration. The object is then freed with its unique_ptr and the label returned is 0.
    if (failed())
        return 0;
    const int32_t label = LabelHandling::GiveLabel(std::move(object));
    if (label == 0)
        fail(list_failure);
    return label;
}

// Gives the k-th image and what it lies on. For a curve that is the hierarchy kept in the image
// record, or the direct support when there is none. For a point whose image reports an associated
// connection, a hierarchy is built anew on every read, from the connection's support down to the
// image's support.
void read_image(int32_t element, int32_t k, int32_t* image, int32_t* support) {
    *image = 0;
    *support = 0;
    const int32_t element_type = type_of(element);
    if (element_type != KTDXYZ && element_type != KTDOCV) {
        fail(bad_first);
        return;
    }
    int32_t held = 0;
    if (!read_element(element, W_ARR_IMAGES, k, &held)) {
        fail(bad_second);
        return;
    }
    const auto* pim = LabelHandling::GiveObjectAs<ParametricImage>(held);
    if (pim == nullptr)
        return;
    *image = pim->Geometry();
    if (element_type == KTDOCV) {
        *support = pim->Hierarchy() != 0 ? pim->Hierarchy() : pim->Support();
        return;
    }
    if (pim->AssociatedConnection() != 1) {
        *support = pim->Support();
        return;
    }
    const auto* connection = LabelHandling::GiveObjectAs<ConnectionGS>(pim->Connection());
    if (connection == nullptr)
        return;
    const int32_t hierarchy = BuildImageHierarchy(connection->Support(), pim->Support());
    // BuildImageHierarchy answers with an error label when the image's support is not below the
    // connection's. It must not reach the caller as a support, so the element gets code 2 and
    // support stays 0.
    if (wdnerrc(hierarchy) > 0) {
        fail(list_failure);
        return;
    }
    *support = hierarchy;
}

// Gives the j-th image of the point's k-th connection, both counted from 1, with a hierarchy built
// from the connection's support. It takes only connections whose support is an aggregate curve or
// an aggregate patch.
void read_connection_image(int32_t point, int32_t k, int32_t j, int32_t* image,
                           int32_t* hierarchy) {
    *image = 0;
    *hierarchy = 0;
    const auto* p = LabelHandling::GiveObjectAs<Coordinates>(point);
    if (p == nullptr) {
        fail(bad_first);
        return;
    }
    if (k < 1 || k > p->Read_W_NBR_CONNEC()) {
        fail(bad_second);
        return;
    }
    const ConnectionGS* connection = nullptr;
    int32_t with_point = 0;
    // Every connection up to the k-th must have an image point, not just the k-th itself: with k =
    // 3 and none on the second, with_point ends at 2 and the request is refused. The loop leaves
    // connection on the k-th one.
    for (int32_t c = 0; c < k; ++c) {
        connection = LabelHandling::GiveObjectAs<ConnectionGS>(p->Read_W_ARR_CONNEC(c));
        if (connection == nullptr)
            return;
        *image = connection->ImagePoint();
        if (*image != 0)
            ++with_point;
    }
    const int32_t support_type = type_of(connection->Support());
    if (with_point != k || (support_type != KTDACV && support_type != KTDAPA)) {
        fail(bad_first);
        return;
    }
    if (j < 1 || j > connection->Read_W_NBR_IMAGES()) {
        fail(bad_support);
        return;
    }
    const auto* pim =
        LabelHandling::GiveObjectAs<ParametricImage>(connection->Read_W_ARR_IMAGES(j - 1));
    if (pim == nullptr)
        return;
    *image = pim->Geometry();
    const int32_t h = BuildImageHierarchy(connection->Support(), pim->Support());
    if (wdnerrc(h) > 0) {
        fail(list_failure);
        return;
    }
    *hierarchy = h;
}

// Appends an image to the images its support holds (a side's go to its edge).
bool add_supported_image(int32_t support, int32_t image) {
    switch (type_of(support)) {
    case KTDOCV:
        if (auto* s = LabelHandling::GiveObjectAs<OrientedCurve>(support))
            s->Complete_W_ARR_SUPIMA(image);
        return true;
    case KTDOPA:
        if (auto* s = LabelHandling::GiveObjectAs<OrientedPatch>(support))
            s->Complete_W_ARR_SUPIMA(image);
        return true;
    case KTCFAC:
        if (auto* s = LabelHandling::GiveObjectAs<FaceGS>(support))
            s->Complete_W_ARR_SUPIMA(image);
        return true;
    case KTCEDG:
        if (auto* s = LabelHandling::GiveObjectAs<EdgeGS>(support))
            s->Complete_W_ARR_SUPIMA(image);
        return true;
    case KTCSAR: {
        const QrkObject* side = LabelHandling::GiveObject(support);
        // The side holds its edge here. Storing the image on the edge means that sides of the same
        // edge share one list of images.
        const int32_t edge = side->int_value(W_PTR_RELDAT);
        auto* e = LabelHandling::GiveObjectAs<EdgeGS>(edge);
        if (e == nullptr || e->type() != KTCEDG)
            return fail(bad_support);
        e->Complete_W_ARR_SUPIMA(image);
        return true;
    }
    default:
        // A support of another type is left as it is and counts as success, so the caller goes on
        // linking the image.
        return true;
    }
}

// Lets the connection be found from its root as well as from the point; RemovePointConnection
// later looks for it in the aggregate's list. A root that is neither an aggregate nor a shell is
// passed over without an error.
void add_supported_connection(int32_t root, int32_t connection) {
    if (auto* a = LabelHandling::GiveObjectAs<AggregateSupport>(root))
        a->Complete_W_ARR_SUPCON(connection);
    else if (auto* s = LabelHandling::GiveObjectAs<ShellGS>(root))
        s->Complete_W_ARR_SUPCON(connection);
}

// The kinds wdwimhc accepts for an element, its image, the root and the support reached.
bool check_image_kinds(int32_t element, int32_t image, int32_t root, int32_t support) {
    // For a point, the dimension of its image chooses the rule: 1 needs a curve-like root and
    // support, 2 a surface-like pair, and other dimensions are refused. For a curve, only the
    // image's type and the root are tested, not the support reached. The conditions joined to fail
    // rely on it giving false.
    const int32_t element_type = type_of(element), image_type = type_of(image);
    const int32_t root_type = type_of(root), support_type = type_of(support);
    if (element_type == KTDXYZ) {
        if (image_type != KTDXYZ)
            return fail(bad_second);
        const int32_t dimension = wdndimc(image);
        if (dimension == 1)
            return (is_one_of(root_type, {KTDACV, KTCBND, KTCSHL}) &&
                    is_one_of(support_type, {KTDOCV, KTCSAR})) ||
                   fail(bad_count);
        if (dimension == 2)
            return (is_one_of(root_type, {KTDAPA, KTCSHL}) &&
                    is_one_of(support_type, {KTDOPA, KTCFAC})) ||
                   fail(bad_support);
        return fail(bad_second);
    }
    if (element_type == KTDOCV)
        return (image_type == KTDOCV && is_one_of(root_type, {KTDAPA, KTCSHL})) || fail(bad_second);
    return fail(bad_first);
}

// Registers a new registry object unless its construction set the current error; the object
// itself (null after a failure), the label in label.
template <typename T> T* registered_object(std::unique_ptr<T> object, int32_t* label) {
    // Taken before the move, because the unique_ptr is empty afterwards. The registry owns the
    // object from then on, so the pointer is handed out only when the registration succeeded.
    T* const made = object.get();
    *label = registered(std::move(object));
    return failed() ? nullptr : made;
}

// The objects met are held from their first lookup: nothing here deletes one, and the store
// keeps an object where it is as it grows.
void write_image_on_hierarchy(int32_t element, int32_t image, int32_t root, int32_t count,
                              const int32_t* ranks, const double* parameter = nullptr) {
    // The work goes in a fixed order: check the objects and ranks, walk from the root to the
    // support, check the kinds, register the image, register a connection if the element is a
    // point, and only then link the new records into the element, the support and the root.
    QrkObject* const element_object = LabelHandling::GiveObject(element);
    if (element_object == nullptr) {
        fail(bad_first);
        return;
    }
    if (LabelHandling::GiveObject(image) == nullptr) {
        fail(bad_second);
        return;
    }
    const QrkObject* const root_object = LabelHandling::GiveObject(root);
    if (root_object == nullptr) {
        fail(bad_support);
        return;
    }
    if (count < 0) {
        fail(bad_count);
        return;
    }
    // Negative ranks are refused before the walk reads anything. A rank of 0 passes this test and
    // is left to the element read below.
    for (int32_t r = 0; r < count; ++r)
        if (ranks[r] < 0) {
            fail(bad_rank);
            return;
        }
    // Ends as the object the ranks lead to. Ranks 3, 2 go to the root's third element and then to
    // that element's second; a count of 0 leaves the root itself as the support.
    int32_t support = root;
    for (int32_t r = 0; r < count; ++r) {
        // A rank past a container's end is the caller's error, not the container's: the read
        // leaves no status on it.
        int32_t child = 0;
        if (!read_element(support, W_ARR_LABELS, ranks[r], &child) || wdnerrc(child) > 0) {
            fail(bad_rank);
            return;
        }
        support = child;
    }
    if (!check_image_kinds(element, image, root, support))
        return;
    int32_t pim_label = 0;
    ParametricImage* const pim =
        registered_object(std::make_unique<ParametricImage>(image, element, support), &pim_label);
    if (pim == nullptr)
        return;
    // The new record refers to the image, so it counts a reference on it. This waits until the
    // record is registered, so that a refused construction leaves the count unchanged.
    LabelHandling::UpdateCountRef(image, 1);
    const bool point = element_object->type() == KTDXYZ;
    const int32_t root_type = root_object->type();
    int32_t connection = 0;
    ConnectionGS* connection_object = nullptr;
    if (point) {
        // Stays 0 when the root is a boundary or a shell. For an aggregate root,
        // ElementaryToComposite supplies the point in the root's own parameters. It gets the
        // support only for a count of 1, since only then is the support the constituent named by
        // ranks[0]; with more levels the walk has gone deeper.
        int32_t image_point = 0;
        if ((root_type == KTDACV || root_type == KTDAPA) &&
            !qrk::pile::ElementaryToComposite(root, count > 0 ? ranks[0] : 0, image, &image_point,
                                              count == 1 ? support : 0, parameter))
            return;
        connection_object = registered_object(
            std::make_unique<ConnectionGS>(image_point, element, root, 0), &connection);
        if (connection_object == nullptr)
            return;
        LabelHandling::UpdateCountRef(image_point, 1);
    }
    if (point) {
        // A point's first image and connection go in together.
        if (Coordinates::is(*element_object) &&
            !element_object->start_counted_labels(
                {{W_ARR_IMAGES, pim_label}, {W_ARR_CONNEC, connection}})) {
            auto* p = static_cast<Coordinates*>(element_object);
            p->Complete_W_ARR_IMAGES(pim_label);
            p->Complete_W_ARR_CONNEC(connection);
        }
    } else if (OrientedCurve::is(*element_object)) {
        static_cast<OrientedCurve*>(element_object)->Complete_W_ARR_IMAGES(pim_label);
    }
    if (!add_supported_image(support, pim_label))
        return;
    // A point's image stores no hierarchy. The image and its connection are made to refer to each
    // other instead, which is what read_image needs to build the hierarchy when asked.
    if (point) {
        add_supported_connection(root, connection);
        pim->SetConnection(connection);
        connection_object->Complete_W_ARR_IMAGES(pim_label);
        return;
    }
    // A curve has no connection to lead back to the root, so its path is kept as a hierarchy in
    // the image record, with a counted reference. read_image returns this one in preference to the
    // direct support.
    const int32_t hierarchy = wdlhprc(root, count, ranks);
    if (wdnerrc(hierarchy) > 0) {
        fail(bad_first);
        return;
    }
    pim->SetHierarchy(hierarchy);
    LabelHandling::UpdateCountRef(hierarchy, 1);
}

// The lists CompositeToElementarySupport returns, released with their holds when the
// connection is made or has failed.
class ConstituentLists {
  public:
    ConstituentLists() = default;
    // Copying is ruled out because the destructor gives up one hold per element; a second copy
    // would give up the same holds again.
    ConstituentLists(const ConstituentLists&) = delete;
    ConstituentLists& operator=(const ConstituentLists&) = delete;
    ~ConstituentLists() {
        // Asked before the loop, because the loop deletes the constituents list first. The one
        // answer decides for both lists whether they are taken out of the base before deletion.
        const bool in_base = LabelHandling::GiveBaseLabel(constituents) >= 1;
        for (const int32_t list : {constituents, images}) {
            const QrkObject* o = LabelHandling::GiveObject(list);
            // Labels still 0 or not of the list type are passed over, so leaving write_connection
            // before the search has filled the lists releases nothing.
            if (o == nullptr || o->type() != KTDLIS)
                continue;
            // write_connection counts its own reference on a local image point once an image
            // record uses it, so that reference outlasts the hold dropped here.
            for (const int32_t element : o->ints(W_ARR_LABELS))
                LabelHandling::UpdateCountRef(element, -1);
            if (in_base)
                Base::Remove_entity(list);
            LabelHandling::DeleteObject(list);
        }
    }

    int32_t constituents = 0;
    int32_t images = 0;
};

// The parametric tolerance below the first break; 0 when the context cannot be read.
double break_tolerance() {
    double tolerance = 0.0;
    if (qrk::tol::read_real("DDPARNUL", &tolerance) != 0)
        return 0.0;
    // The absolute value keeps the tolerance from being negative, which would narrow the accepted
    // range instead of widening it.
    return std::abs(tolerance);
}

// The values of a float list; empty when unreadable.
std::vector<double> floats_of(int32_t label) {
    const QrkObject* list = LabelHandling::GiveObject(label);
    if (list == nullptr || list->type() != KTDFLT)
        return {};
    const auto values = list->reals(W_ARR_FLOAT);
    return {values.begin(), values.end()};
}

// Whether x lies in [lo, hi] widened by the tolerance; a value in the widening is moved onto
// the border. False for NaN.
bool onto_range(double lo, double hi, double tolerance, double* x) {
    // Written as a negated pair of comparisons because a NaN fails both and is refused. With a
    // range of 0 to 1 and a tolerance of 0.01, 1.005 passes and becomes 1, while 1.02 is refused
    // and left unchanged.
    if (!(lo - tolerance <= *x && *x <= hi + tolerance))
        return false;
    *x = std::clamp(*x, lo, hi);
    return true;
}

// The image point of a connection on an aggregate patch, checked against the patch's breaks and
// brought onto its border when within the parametric tolerance outside it.
bool patch_image(const AggregatePatch& patch, std::vector<double>* uv) {
    const std::vector<double> u = floats_of(patch.Read_W_LBL_U_PARA());
    const std::vector<double> v = floats_of(patch.Read_W_LBL_V_PARA());
    // Both break lists must be readable and hold something before their first and last values are
    // used, and the image must have exactly two parameters.
    if (u.empty() || v.empty() || uv->size() != 2)
        return fail(bad_second);
    const double tolerance = break_tolerance();
    return (onto_range(u.front(), u.back(), tolerance, &(*uv)[0]) &&
            onto_range(v.front(), v.back(), tolerance, &(*uv)[1])) ||
           fail(bad_second);
}

// The image point CompositeToElementarySupport reads: the given one, or a point made for the
// call on the patch's border, deleted afterwards.
class ImageOnSupport {
  public:
    explicit ImageOnSupport(int32_t given) : label_(given) {}
    ImageOnSupport(const ImageOnSupport&) = delete;
    ImageOnSupport& operator=(const ImageOnSupport&) = delete;
    ~ImageOnSupport() {
        // Only a point made by move_to is deleted; the label given to the constructor stays the
        // caller's.
        if (made_)
            LabelHandling::DeleteObject(label_);
    }
    bool move_to(const std::vector<double>& parameters) {
        label_ = wdlcooc(static_cast<int32_t>(parameters.size()), parameters.data());
        // Set before the error test, so that the label is also deleted when it turns out to carry
        // an error. Only the last label made is remembered, so the method is meant for one call
        // per object.
        made_ = true;
        return wdnerrc(label_) <= 0 || fail(list_failure);
    }
    int32_t label() const { return label_; }

  private:
    int32_t label_;
    bool made_ = false;
};

// Decides whether the point may be connected before any record is made. A 3D point with a 2D image
// needs a support of space dimension 3 and parameter dimension 2. After that the image's
// parameters must lie within the support's breaks.
bool check_connection(const Coordinates& point, const Coordinates& image_point, int32_t support,
                      ImageOnSupport* image) {
    const auto* aggregate = LabelHandling::GiveObjectAs<AggregateSupport>(support);
    if (aggregate == nullptr)
        return fail(bad_support);
    if (aggregate->Read_W_INT_SPADIM() != point.Read_W_INT_SPADIM())
        return fail(bad_first);
    if (aggregate->Read_W_INT_PARDIM() != image_point.Read_W_INT_SPADIM())
        return fail(bad_second);
    if (const auto* patch = LabelHandling::GiveObjectAs<AggregatePatch>(support)) {
        const std::vector<double> given = image_point.Read_W_EQU_PARAME();
        std::vector<double> uv = given;
        if (!patch_image(*patch, &uv))
            return false;
        // A temporary point is made only if a parameter was really moved onto the border. The
        // caller's image point is not altered.
        return uv == given || image->move_to(uv);
    }
    // An aggregate that is neither a patch nor a curve has had its dimensions checked and gets no
    // range test.
    if (aggregate->type() != KTDACV)
        return true;
    const std::vector<double> breaks = floats_of(aggregate->Read_W_LBL_U_PARA());
    const std::vector<double> x = image_point.Read_W_EQU_PARAME();
    if (breaks.empty() || x.empty())
        return fail(bad_second);
    // Within the tolerance below the first break the point lies on it: the local search
    // takes it there.
    const double u = x.back();
    // The tolerance applies at the lower end only. With breaks from 0 to 5 and a tolerance of
    // 0.01, -0.005 is accepted and 5.005 is refused with code 4.
    return (u <= breaks.back() && u >= breaks.front() - break_tolerance()) || fail(bad_second);
}

// Connects a point to a composite support from its image there. CompositeToElementarySupport
// splits the image into constituents and local images; one connection is registered for the whole,
// then one ParametricImage for each constituent.
void write_connection(int32_t point_label, int32_t image_point, int32_t support) {
    auto* point = LabelHandling::GiveObjectAs<Coordinates>(point_label);
    if (point == nullptr || point->type() != KTDXYZ) {
        fail(bad_first);
        return;
    }
    const auto* image = LabelHandling::GiveObjectAs<Coordinates>(image_point);
    if (image == nullptr || image->type() != KTDXYZ) {
        fail(bad_second);
        return;
    }
    // The image lives in the support's parameters, whose dimension may equal that of the point but
    // not exceed it.
    if (image->Read_W_INT_SPADIM() > point->Read_W_INT_SPADIM()) {
        fail(bad_first);
        return;
    }
    if (LabelHandling::GiveObject(support) == nullptr) {
        fail(bad_support);
        return;
    }
    // Declared before the lists, so it is destroyed after them: a point made on the border exists
    // until the search results have been released.
    ImageOnSupport on_support(image_point);
    if (!check_connection(*point, *image, support, &on_support))
        return;
    ConstituentLists lists;
    // The support's error from the search belongs to this refusal, reported on the point.
    QrkObject* aggregate = LabelHandling::GiveObject(support);
    const int32_t support_status = aggregate->status();
    CompositeToElementarySupport(support, on_support.label(), &lists.constituents, &lists.images);
    // The two lists are read in parallel, local image k belonging to constituent k, so unequal
    // lengths are refused below.
    const int32_t n = wdnsizc(lists.constituents);
    if (failed() || type_of(lists.constituents) != KTDLIS || type_of(lists.images) != KTDLIS ||
        n != wdnsizc(lists.images)) {
        aggregate->set_status(support_status);
        ErrorHandling::SetError(bad_support);
        return;
    }
    // The connection keeps the image point the caller gave, even if the search ran on a copy moved
    // to the border.
    const int32_t connection_label =
        registered(std::make_unique<ConnectionGS>(image_point, point_label, support, n));
    if (failed())
        return;
    LabelHandling::UpdateCountRef(image_point, 1);
    point->Complete_W_ARR_CONNEC(connection_label);
    add_supported_connection(support, connection_label);
    // With n = 2 the point gets two images that share one connection. Each image is linked from
    // the connection, the point and its constituent, and refers back to the connection.
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t constituent = wdnlisc(lists.constituents, k);
        const int32_t local = wdnlisc(lists.images, k);
        if (LabelHandling::GiveObject(constituent) == nullptr ||
            LabelHandling::GiveObject(local) == nullptr)
            return;
        const int32_t pim_label =
            registered(std::make_unique<ParametricImage>(local, point_label, constituent));
        if (failed())
            return;
        LabelHandling::UpdateCountRef(local, 1);
        LabelHandling::GiveObjectAs<ParametricImage>(pim_label)->SetConnection(connection_label);
        if (auto* c = LabelHandling::GiveObjectAs<ConnectionGS>(connection_label))
            c->Complete_W_ARR_IMAGES(pim_label);
        point->Complete_W_ARR_IMAGES(pim_label);
        if (auto* curve = LabelHandling::GiveObjectAs<OrientedCurve>(constituent))
            curve->Complete_W_ARR_SUPIMA(pim_label);
        else if (auto* patch = LabelHandling::GiveObjectAs<OrientedPatch>(constituent))
            patch->Complete_W_ARR_SUPIMA(pim_label);
        else {
            fail(bad_support);
            return;
        }
    }
}

// 0-based index of label in the first count entries read by reader, or -1.
template <typename Reader> int32_t index_of(int32_t label, int32_t count, Reader reader) {
    // Stops at the first match, so if a label were listed twice, a removal based on this index
    // would take out the first entry only.
    for (int32_t i = 0; i < count; ++i)
        if (reader(i) == label)
            return i;
    return -1;
}

bool RemovePointConnection(int32_t point_label, int32_t connection, int32_t support) {
    auto* point = LabelHandling::GiveObjectAs<Coordinates>(point_label);
    if (point == nullptr || point->type() != KTDXYZ)
        return fail(bad_first);
    if (type_of(connection) != KTDCON)
        return fail(bad_second);
    auto* aggregate = LabelHandling::GiveObjectAs<AggregateSupport>(support);
    if (aggregate == nullptr)
        return fail(bad_support);
    const int32_t at_point = index_of(connection, point->Read_W_NBR_CONNEC(),
                                      [&](int32_t i) { return point->Read_W_ARR_CONNEC(i); });
    const int32_t at_support = index_of(connection, aggregate->Read_W_NBR_SUPCON(),
                                        [&](int32_t i) { return aggregate->Read_W_ARR_SUPCON(i); });
    // Both places are found before either list is changed, so a connection missing from one side
    // leaves both lists as they were.
    if (at_point < 0 || at_support < 0)
        return fail(nothing_removed);
    point->RemoveAssociatedConnectionNOFOGByIndex(at_point);
    aggregate->RemoveSupportedConnectionNOFOGByIndex(at_support);
    return true;
}

bool RemovePointImage(int32_t point_label, int32_t image, int32_t support) {
    auto* point = LabelHandling::GiveObjectAs<Coordinates>(point_label);
    if (point == nullptr || point->type() != KTDXYZ || type_of(image) != KTDPIM)
        return fail(bad_first);
    if (LabelHandling::GiveObject(support) == nullptr)
        return fail(bad_support);
    const int32_t at_point = index_of(image, point->Read_W_NBR_IMAGES(),
                                      [&](int32_t i) { return point->Read_W_ARR_IMAGES(i); });
    int32_t at_support = -1;
    // At most one of the two casts is expected to hold, and it selects which supported-image list
    // is searched and shortened. Any other kind of support is refused.
    auto* curve = LabelHandling::GiveObjectAs<OrientedCurve>(support);
    auto* patch = LabelHandling::GiveObjectAs<OrientedPatch>(support);
    if (curve != nullptr)
        at_support = index_of(image, curve->Read_W_NBR_SUPIMA(),
                              [&](int32_t i) { return curve->Read_W_ARR_SUPIMA(i); });
    else if (patch != nullptr)
        at_support = index_of(image, patch->Read_W_NBR_SUPIMA(),
                              [&](int32_t i) { return patch->Read_W_ARR_SUPIMA(i); });
    else
        return fail(bad_support);
    // As with connections, the image must be listed on both sides before anything is taken out.
    // The image record itself is not deleted here.
    if (at_point < 0 || at_support < 0)
        return fail(nothing_removed);
    point->RemoveAssociatedImageByIndex(at_point);
    if (curve != nullptr)
        curve->RemoveSupportedImageByIndex(at_support);
    else
        patch->RemoveSupportedImageByIndex(at_support);
    return true;
}

// Works in two passes. The first takes the connections on this support off the point and the
// support; the second takes their images off the point and the constituents. Connections of the
// point on other supports are kept.
void detach_connections(int32_t point_label, int32_t support) {
    auto* point = LabelHandling::GiveObjectAs<Coordinates>(point_label);
    if (point == nullptr || point->type() != KTDXYZ) {
        fail(bad_first);
        return;
    }
    if (!is_one_of(type_of(support), {KTDACV, KTDAPA})) {
        fail(bad_second);
        return;
    }
    if (point->Read_W_NBR_CONNEC() == 0) {
        fail(nothing_removed);
        return;
    }
    // Once a connection is off the point it can no longer be found there, so its label is kept in
    // this list for the second pass.
    const int32_t list = wdolisc(KTDLIS);
    if (wdnerrc(list) > 0) {
        fail(list_failure);
        return;
    }
    int32_t removed = 0;
    // The index advances only past a connection that is kept. After a removal the next one moves
    // into the same place: with A, B, C and A removed at 0, B is examined at 0 next.
    for (int32_t i = 0; i < point->Read_W_NBR_CONNEC();) {
        const int32_t connection = point->Read_W_ARR_CONNEC(i);
        const auto* c = LabelHandling::GiveObjectAs<ConnectionGS>(connection);
        if (c == nullptr || c->Support() != support) {
            ++i;
            continue;
        }
        // The label is stored before the removal, so if the list cannot take it, this connection
        // is still attached.
        wdwlisc(list, 1, &connection);
        if (wdnerrc(list) > 0) {
            fail(list_failure);
            return;
        }
        if (!RemovePointConnection(point_label, connection, support))
            return;
        ++removed;
    }
    if (removed == 0) {
        fail(nothing_removed);
        return;
    }
    // Ends the filling of the list started with wdolisc, before the loop below reads it back by
    // rank.
    wdxlisc(list);
    if (wdnerrc(list) > 0) {
        fail(list_failure);
        return;
    }
    for (int32_t k = 1; k <= removed; ++k) {
        const auto* c = LabelHandling::GiveObjectAs<ConnectionGS>(wdnlisc(list, k));
        if (c == nullptr)
            return;
        // This index can advance every time, because RemovePointImage shortens the lists of the
        // point and the constituent, not the connection's own.
        for (int32_t j = 0; j < c->Read_W_NBR_IMAGES(); ++j) {
            const int32_t image = c->Read_W_ARR_IMAGES(j);
            const auto* pim = LabelHandling::GiveObjectAs<ParametricImage>(image);
            if (pim == nullptr)
                return;
            // The image hangs on a constituent and not on the aggregate passed in, so the support
            // is taken from the image record.
            if (!RemovePointImage(point_label, image, pim->Support()))
                return;
        }
    }
}

} // namespace

extern "C" {

void wdrima(const int32_t* element, const int32_t* k, int32_t* image, int32_t* support) {
    service("WDRIMA", *element, [&] { read_image(*element, *k, image, support); });
}

void wdrimac(int32_t element, int32_t k, int32_t* image, int32_t* support) {
    service("WDRIMAC", element, [&] { read_image(element, k, image, support); });
}

void wdrimc(const int32_t* point, const int32_t* k, const int32_t* j, int32_t* image,
            int32_t* hierarchy) {
    service("WDRIMC", *point, [&] { read_connection_image(*point, *k, *j, image, hierarchy); });
}

void wdwimh(const int32_t* element, const int32_t* image, const int32_t* root, const int32_t* count,
            const int32_t* ranks) {
    service("WDWIMH", *element,
            [&] { write_image_on_hierarchy(*element, *image, *root, *count, ranks); });
}

void wdwimhc(int32_t element, int32_t image, int32_t root, int32_t count, const int32_t* ranks) {
    service("WDWIMHC", element,
            [&] { write_image_on_hierarchy(element, image, root, count, ranks); });
}
}

namespace qrk::pile {

void write_made_image_on_hierarchy(int32_t element, int32_t image, double parameter, int32_t root,
                                   int32_t count, const int32_t* ranks) {
    // Runs the same steps as wdwimh and reports under its name. The difference is the parameter,
    // whose address reaches ElementaryToComposite; the other two entries leave that pointer null.
    service("WDWIMH", element,
            [&] { write_image_on_hierarchy(element, image, root, count, ranks, &parameter); });
}

} // namespace qrk::pile

extern "C" {

void wdwpcn(const int32_t* point, const int32_t* image_point, const int32_t* support) {
    service("WDWPCN", *point, [&] { write_connection(*point, *image_point, *support); });
}

void wddcns(const int32_t* point, const int32_t* support) {
    service("WDDCNS", *point, [&] { detach_connections(*point, *support); });
}
}

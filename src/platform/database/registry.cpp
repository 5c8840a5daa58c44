// The object registry: current error, label handling and the registry classes.
#include "platform/database/registry.h"

#include "platform/database/option_sets.h"

using namespace qrk::db;

namespace {

// One value serves every service in the program. It stays until ResetError or another SetError, so
// a later call that succeeds does not clear it.
int32_t current_error = 0;
// Counts writes to current_error, not failures. Two equal readings around a call mean the call set
// nothing. If the error was 3 and is set to 3 again, CurrentError looks unchanged but this counter
// has moved by one.
uint64_t error_settings = 0;

// Valid indices run from 0 to size - 1. With labels 7 and 9, index 1 gives 9, while 2 and -1 give
// 0. A stored 0 gives the same answer, so a caller that must tell the two apart compares the index
// with count_of.
int32_t label_at(const QrkObject& o, int32_t array, int32_t index) {
    const auto labels = o.ints(array);
    return index >= 0 && static_cast<std::size_t>(index) < labels.size()
               ? labels[static_cast<std::size_t>(index)]
               : 0;
}

// The count is the length of the array itself, not a separately stored number, so it agrees with
// the limit label_at applies.
int32_t count_of(const QrkObject& o, int32_t array) {
    return static_cast<int32_t>(o.ints(array).size());
}

// The sign is tested before the cast, because -1 would turn into the largest size_t. The upper
// limit is left to remove_int_at, whose answer is passed on.
bool remove_at(QrkObject& o, int32_t array, int32_t index) {
    return index >= 0 && o.remove_int_at(array, static_cast<std::size_t>(index));
}

// Passes the label on as a run of one integer. Nothing is filtered here: 0, a label already listed
// or one naming no object is handed on like any other.
void append_label(QrkObject& o, int32_t array, int32_t label) {
    o.append_ints(array, {&label, 1});
}

// Only records the code; the caller carries on. When several checks fail in a row, the last one to
// fail decides the current error.
void require(int32_t label, int32_t code) {
    if (label == 0 || Store::find(label) == nullptr)
        ErrorHandling::SetError(code);
}

// A member's body behind the registry's barrier: its result, or refusal after an exception.
template <typename Result, typename Body>
Result guarded(std::string_view name, Result refusal, Body&& body) noexcept {
    // Starts as the refusal and is replaced only once body has returned. If body throws, the
    // assignment never happens and the caller gets the refusal, with the current error set to 2 by
    // guard_registry.
    Result result = refusal;
    // The value leaves through the captured reference, since guard_registry itself only tells
    // whether the body finished. That answer can be dropped because result already holds the right
    // value in both cases.
    guard_registry(name, [&] { result = body(); });
    return result;
}

} // namespace

// The current error is left alone too, so one left by an earlier service survives this call;
// ResetError is what clears it.
void QrkInit(int32_t) noexcept {}

void ErrorHandling::ResetError() noexcept {
    ++error_settings;
    current_error = 0;
}

void ErrorHandling::SetError(int32_t code) noexcept {
    ++error_settings;
    current_error = code;
}

uint64_t ErrorHandling::Settings() noexcept {
    return error_settings;
}

bool ErrorHandling::IsErrorSet() noexcept {
    return current_error != 0;
}

int32_t ErrorHandling::CurrentError() noexcept {
    return current_error;
}

// Copies the error without clearing it. When no error is set the object's status is not written,
// so an earlier status is not overwritten with 0.
void ErrorHandling::OtherCatchError(QrkObject* object) noexcept {
    if (object != nullptr && current_error != 0)
        object->set_status(current_error);
}

// The cast gives guarded its Result type: a bare nullptr would deduce nullptr_t, which cannot hold
// the pointer found.
QrkObject* LabelHandling::GiveObject(int32_t label) noexcept {
    return guarded("LabelHandling::GiveObject", static_cast<QrkObject*>(nullptr),
                   [&] { return Store::find(label); });
}

// The object is taken by value, so the caller has given it up whatever the outcome, even when 0
// comes back. The current error is not consulted: an object whose constructor set one would be
// handed to the store like any other, so the caller checks before calling.
int32_t LabelHandling::GiveLabel(std::unique_ptr<QrkObject> object) noexcept {
    return guarded("LabelHandling::GiveLabel", 0, [&] { return Store::add(std::move(object)); });
}

// A negative delta lowers the count. Reaching 0 deletes nothing here; the caller follows with
// DeleteObject when the object should go.
void LabelHandling::UpdateCountRef(int32_t label, int32_t delta) noexcept {
    guard_registry("LabelHandling::UpdateCountRef", [&] {
        if (QrkObject* o = Store::find(label))
            o->change_ref_count(delta);
    });
}

bool LabelHandling::DeleteObject(int32_t label) noexcept {
    return guarded("LabelHandling::DeleteObject", false,
                   [&]() -> bool { return Store::erase_unheld(label); });
}

// A 0 may mean no base, no object or a stopped exception; only the last sets the current error, to
// 2.
int32_t LabelHandling::GiveBaseLabel(int32_t label) noexcept {
    return guarded("LabelHandling::GiveBaseLabel", 0, [&]() -> int32_t {
        const QrkObject* o = Store::find(label);
        return o != nullptr ? o->base() : 0;
    });
}

// Only the base mark is written, with the 0 that GiveBaseLabel gives for no base. The object is
// not erased and its reference count is not changed here.
void Base::Remove_entity(int32_t label) noexcept {
    guard_registry("Base::Remove_entity", [&] {
        if (QrkObject* o = Store::find(label))
            o->set_base(0);
    });
}

// Read afresh at each call, so a loop that also removes entries must not keep an earlier count as
// its limit.
int32_t Coordinates::Read_W_NBR_IMAGES() const noexcept {
    return guarded("Coordinates::Read_W_NBR_IMAGES", 0,
                   [&] { return count_of(*this, W_ARR_IMAGES); });
}
int32_t Coordinates::Read_W_ARR_IMAGES(int32_t index) const noexcept {
    return guarded("Coordinates::Read_W_ARR_IMAGES", 0,
                   [&] { return label_at(*this, W_ARR_IMAGES, index); });
}
int32_t Coordinates::Read_W_NBR_CONNEC() const noexcept {
    return guarded("Coordinates::Read_W_NBR_CONNEC", 0,
                   [&] { return count_of(*this, W_ARR_CONNEC); });
}
int32_t Coordinates::Read_W_ARR_CONNEC(int32_t index) const noexcept {
    return guarded("Coordinates::Read_W_ARR_CONNEC", 0,
                   [&] { return label_at(*this, W_ARR_CONNEC, index); });
}
int32_t Coordinates::Read_W_INT_SPADIM() const noexcept {
    return guarded("Coordinates::Read_W_INT_SPADIM", 0, [&] { return int_value(W_INT_SPADIM); });
}
// The values are not on the point itself: W_PTR_HERDAT holds the label of an equation object, and
// that object's W_EQU_PARAME holds the numbers. An empty vector therefore also means that the
// equation was not found.
std::vector<double> Coordinates::Read_W_EQU_PARAME() const noexcept {
    return guarded("Coordinates::Read_W_EQU_PARAME", std::vector<double>{},
                   [&]() -> std::vector<double> {
                       const QrkObject* equation = Store::find(int_value(W_PTR_HERDAT));
                       if (equation == nullptr)
                           return {};
                       const auto values = equation->reals(W_EQU_PARAME);
                       // Copies the numbers into a vector of its own, so the result stays usable
                       // if the equation is later changed or deleted.
                       return {values.begin(), values.end()};
                   });
}
// Writes the point's side of the link only. The image object and its reference count are not
// touched, so the caller keeps both sides in step.
void Coordinates::Complete_W_ARR_IMAGES(int32_t image) noexcept {
    guard_registry("Coordinates::Complete_W_ARR_IMAGES",
                   [&] { append_label(*this, W_ARR_IMAGES, image); });
}
void Coordinates::Complete_W_ARR_CONNEC(int32_t connection) noexcept {
    guard_registry("Coordinates::Complete_W_ARR_CONNEC",
                   [&] { append_label(*this, W_ARR_CONNEC, connection); });
}
// Takes a position, not a label. To drop a given connection, find its position first with
// Read_W_ARR_CONNEC.
bool Coordinates::RemoveAssociatedConnectionNOFOGByIndex(int32_t index) noexcept {
    return guarded("Coordinates::RemoveAssociatedConnectionNOFOGByIndex", false,
                   [&] { return remove_at(*this, W_ARR_CONNEC, index); });
}
bool Coordinates::RemoveAssociatedImageByIndex(int32_t index) noexcept {
    return guarded("Coordinates::RemoveAssociatedImageByIndex", false,
                   [&] { return remove_at(*this, W_ARR_IMAGES, index); });
}

int32_t OrientedCurve::Read_W_NBR_IMAGES() const noexcept {
    return guarded("OrientedCurve::Read_W_NBR_IMAGES", 0,
                   [&] { return count_of(*this, W_ARR_IMAGES); });
}
int32_t OrientedCurve::Read_W_ARR_IMAGES(int32_t index) const noexcept {
    return guarded("OrientedCurve::Read_W_ARR_IMAGES", 0,
                   [&] { return label_at(*this, W_ARR_IMAGES, index); });
}
void OrientedCurve::Complete_W_ARR_IMAGES(int32_t image) noexcept {
    guard_registry("OrientedCurve::Complete_W_ARR_IMAGES",
                   [&] { append_label(*this, W_ARR_IMAGES, image); });
}
bool OrientedCurve::RemoveAssociatedImageByIndex(int32_t index) noexcept {
    return guarded("OrientedCurve::RemoveAssociatedImageByIndex", false,
                   [&] { return remove_at(*this, W_ARR_IMAGES, index); });
}
// This list is separate from W_ARR_IMAGES of the same curve. Adding to or removing from one leaves
// the other as it was.
int32_t OrientedCurve::Read_W_NBR_SUPIMA() const noexcept {
    return guarded("OrientedCurve::Read_W_NBR_SUPIMA", 0,
                   [&] { return count_of(*this, W_ARR_SUPIMA); });
}
int32_t OrientedCurve::Read_W_ARR_SUPIMA(int32_t index) const noexcept {
    return guarded("OrientedCurve::Read_W_ARR_SUPIMA", 0,
                   [&] { return label_at(*this, W_ARR_SUPIMA, index); });
}
void OrientedCurve::Complete_W_ARR_SUPIMA(int32_t image) noexcept {
    guard_registry("OrientedCurve::Complete_W_ARR_SUPIMA",
                   [&] { append_label(*this, W_ARR_SUPIMA, image); });
}
bool OrientedCurve::RemoveSupportedImageByIndex(int32_t index) noexcept {
    return guarded("OrientedCurve::RemoveSupportedImageByIndex", false,
                   [&] { return remove_at(*this, W_ARR_SUPIMA, index); });
}

int32_t OrientedPatch::Read_W_NBR_SUPIMA() const noexcept {
    return guarded("OrientedPatch::Read_W_NBR_SUPIMA", 0,
                   [&] { return count_of(*this, W_ARR_SUPIMA); });
}
int32_t OrientedPatch::Read_W_ARR_SUPIMA(int32_t index) const noexcept {
    return guarded("OrientedPatch::Read_W_ARR_SUPIMA", 0,
                   [&] { return label_at(*this, W_ARR_SUPIMA, index); });
}
void OrientedPatch::Complete_W_ARR_SUPIMA(int32_t image) noexcept {
    guard_registry("OrientedPatch::Complete_W_ARR_SUPIMA",
                   [&] { append_label(*this, W_ARR_SUPIMA, image); });
}
bool OrientedPatch::RemoveSupportedImageByIndex(int32_t index) noexcept {
    return guarded("OrientedPatch::RemoveSupportedImageByIndex", false,
                   [&] { return remove_at(*this, W_ARR_SUPIMA, index); });
}

int32_t FaceGS::Read_W_NBR_SUPIMA() const noexcept {
    return guarded("FaceGS::Read_W_NBR_SUPIMA", 0, [&] { return count_of(*this, W_ARR_SUPIMA); });
}
int32_t FaceGS::Read_W_ARR_SUPIMA(int32_t index) const noexcept {
    return guarded("FaceGS::Read_W_ARR_SUPIMA", 0,
                   [&] { return label_at(*this, W_ARR_SUPIMA, index); });
}
// A face has no removal by index of its own, unlike an oriented patch; an entry can only be taken
// out through the attribute functions of QrkObject.
void FaceGS::Complete_W_ARR_SUPIMA(int32_t image) noexcept {
    guard_registry("FaceGS::Complete_W_ARR_SUPIMA",
                   [&] { append_label(*this, W_ARR_SUPIMA, image); });
}

int32_t EdgeGS::Read_W_NBR_SUPIMA() const noexcept {
    return guarded("EdgeGS::Read_W_NBR_SUPIMA", 0, [&] { return count_of(*this, W_ARR_SUPIMA); });
}
int32_t EdgeGS::Read_W_ARR_SUPIMA(int32_t index) const noexcept {
    return guarded("EdgeGS::Read_W_ARR_SUPIMA", 0,
                   [&] { return label_at(*this, W_ARR_SUPIMA, index); });
}
void EdgeGS::Complete_W_ARR_SUPIMA(int32_t image) noexcept {
    guard_registry("EdgeGS::Complete_W_ARR_SUPIMA",
                   [&] { append_label(*this, W_ARR_SUPIMA, image); });
}

int32_t AggregateSupport::Read_W_NBR_SUPCON() const noexcept {
    return guarded("AggregateSupport::Read_W_NBR_SUPCON", 0,
                   [&] { return count_of(*this, W_ARR_SUPCON); });
}
int32_t AggregateSupport::Read_W_ARR_SUPCON(int32_t index) const noexcept {
    return guarded("AggregateSupport::Read_W_ARR_SUPCON", 0,
                   [&] { return label_at(*this, W_ARR_SUPCON, index); });
}
void AggregateSupport::Complete_W_ARR_SUPCON(int32_t connection) noexcept {
    guard_registry("AggregateSupport::Complete_W_ARR_SUPCON",
                   [&] { append_label(*this, W_ARR_SUPCON, connection); });
}
bool AggregateSupport::RemoveSupportedConnectionNOFOGByIndex(int32_t index) noexcept {
    return guarded("AggregateSupport::RemoveSupportedConnectionNOFOGByIndex", false,
                   [&] { return remove_at(*this, W_ARR_SUPCON, index); });
}
// Counts W_ARR_LABELS, so here the array does not share the member's name as it does in the other
// array counts.
int32_t AggregateSupport::Read_W_NBR_ELEMEN() const noexcept {
    return guarded("AggregateSupport::Read_W_NBR_ELEMEN", 0,
                   [&] { return count_of(*this, W_ARR_LABELS); });
}
int32_t AggregateSupport::Read_W_INT_SPADIM() const noexcept {
    return guarded("AggregateSupport::Read_W_INT_SPADIM", 0,
                   [&] { return int_value(W_INT_SPADIM); });
}
int32_t AggregateSupport::Read_W_INT_PARDIM() const noexcept {
    return guarded("AggregateSupport::Read_W_INT_PARDIM", 0,
                   [&] { return int_value(W_INT_PARDIM); });
}
int32_t AggregateSupport::Read_W_LBL_U_PARA() const noexcept {
    return guarded("AggregateSupport::Read_W_LBL_U_PARA", 0,
                   [&] { return int_value(W_LBL_U_PARA); });
}
int32_t AggregatePatch::Read_W_LBL_V_PARA() const noexcept {
    return guarded("AggregatePatch::Read_W_LBL_V_PARA", 0, [&] { return int_value(W_LBL_V_PARA); });
}
// A stored attribute, not an array length, so it does not follow changes to the constituents. It
// is the length of a row, not the number of rows: 6 constituents with a value of 3 make 2 rows.
int32_t AggregatePatch::Read_W_NBR_ROWS() const noexcept {
    return guarded("AggregatePatch::Read_W_NBR_ROWS", 0, [&] { return int_value(W_NBR_ROWS); });
}

int32_t ShellGS::Read_W_NBR_SUPCON() const noexcept {
    return guarded("ShellGS::Read_W_NBR_SUPCON", 0, [&] { return count_of(*this, W_ARR_SUPCON); });
}
int32_t ShellGS::Read_W_ARR_SUPCON(int32_t index) const noexcept {
    return guarded("ShellGS::Read_W_ARR_SUPCON", 0,
                   [&] { return label_at(*this, W_ARR_SUPCON, index); });
}
void ShellGS::Complete_W_ARR_SUPCON(int32_t connection) noexcept {
    guard_registry("ShellGS::Complete_W_ARR_SUPCON",
                   [&] { append_label(*this, W_ARR_SUPCON, connection); });
}

// Being noexcept, the constructor reports through the current error alone, and the object is
// filled in even when a label is bad. The caller clears the error before and tests it after.
ParametricImage::ParametricImage(int32_t image, int32_t element, int32_t support) noexcept
    : QrkObject(KTDPIM, parametric_image_class) {
    guard_registry("ParametricImage::ParametricImage", [&] {
        // All three checks run, so the last failure wins: a bad geometry and a bad support
        // together leave 5, not 4.
        require(image, 4);
        require(element, 3);
        require(support, 5);
        // In increasing number, so that each lands last.
        reserve_attributes(5);
        // The order follows the attribute numbers, not the parameters, and the five entries match
        // the reservation above. The two zeros mean no hierarchy and no connection yet;
        // SetHierarchy and SetConnection fill them later.
        set_new_ints({{W_PTR_HERDAT, image},
                      {W_PTR_SUPPOR, support},
                      {W_PTR_AUXIL, 0},
                      {W_LBL_ELEMEN, element},
                      {W_LBL_CONNEX, 0}});
    });
}
int32_t ParametricImage::Geometry() const noexcept {
    return guarded("ParametricImage::Geometry", 0, [&] { return int_value(W_PTR_HERDAT); });
}
int32_t ParametricImage::Element() const noexcept {
    return guarded("ParametricImage::Element", 0, [&] { return int_value(W_LBL_ELEMEN); });
}
int32_t ParametricImage::Support() const noexcept {
    return guarded("ParametricImage::Support", 0, [&] { return int_value(W_PTR_SUPPOR); });
}
int32_t ParametricImage::Connection() const noexcept {
    return guarded("ParametricImage::Connection", 0, [&] { return int_value(W_LBL_CONNEX); });
}
int32_t ParametricImage::Hierarchy() const noexcept {
    return guarded("ParametricImage::Hierarchy", 0, [&] { return int_value(W_PTR_AUXIL); });
}
// A flag, not a label: connection 57 gives 1. Connection has its own barrier and answers 0 after
// an exception, which gives 0 here as well.
int32_t ParametricImage::AssociatedConnection() const noexcept {
    return guarded("ParametricImage::AssociatedConnection", 0,
                   [&] { return Connection() != 0 ? 1 : 0; });
}
// The label is not checked as the constructor checks its own, and 0 puts the image back to having
// no connection.
void ParametricImage::SetConnection(int32_t connection) noexcept {
    guard_registry("ParametricImage::SetConnection", [&] { set_int(W_LBL_CONNEX, connection); });
}
void ParametricImage::SetHierarchy(int32_t hierarchy) noexcept {
    guard_registry("ParametricImage::SetHierarchy", [&] { set_int(W_PTR_AUXIL, hierarchy); });
}

// The count is kept in a C++ member, not in an attribute, so it cannot be read by W_ number.
ConnectionGS::ConnectionGS(int32_t image_point, int32_t element, int32_t support,
                           int32_t count) noexcept
    : QrkObject(KTDCON, connection_class), count_(count) {
    guard_registry("ConnectionGS::ConnectionGS", [&] {
        // 0 is a legal image point, for a support that is not an aggregate. Without this test,
        // require would report it as error 4.
        if (image_point != 0)
            require(image_point, 4);
        require(element, 3);
        require(support, 5);
        // In increasing number, so that each lands last; the count first, found by the array.
        reserve_attributes(5);
        set_new_ints({{W_PTR_HERDAT, image_point}, {W_PTR_SUPPOR, support}, {W_NBR_IMAGES, 0}});
        // Creates the array empty, so the connection starts with no images; Complete_W_ARR_IMAGES
        // adds them one at a time.
        set_new_ints(W_ARR_IMAGES, {});
        // Set apart from the first group because its number comes after the array's, and the array
        // needs a call of its own.
        set_new_int(W_LBL_ELEMEN, element);
    });
}
int32_t ConnectionGS::ImagePoint() const noexcept {
    return guarded("ConnectionGS::ImagePoint", 0, [&] { return int_value(W_PTR_HERDAT); });
}
int32_t ConnectionGS::Element() const noexcept {
    return guarded("ConnectionGS::Element", 0, [&] { return int_value(W_LBL_ELEMEN); });
}
int32_t ConnectionGS::Support() const noexcept {
    return guarded("ConnectionGS::Support", 0, [&] { return int_value(W_PTR_SUPPOR); });
}
int32_t ConnectionGS::Read_W_NBR_IMAGES() const noexcept {
    return guarded("ConnectionGS::Read_W_NBR_IMAGES", 0,
                   [&] { return count_of(*this, W_ARR_IMAGES); });
}
int32_t ConnectionGS::Read_W_ARR_IMAGES(int32_t index) const noexcept {
    return guarded("ConnectionGS::Read_W_ARR_IMAGES", 0,
                   [&] { return label_at(*this, W_ARR_IMAGES, index); });
}
// The expected count is not enforced. A connection made for 2 images accepts a third: Count still
// gives 2 while Read_W_NBR_IMAGES follows the array.
void ConnectionGS::Complete_W_ARR_IMAGES(int32_t image) noexcept {
    guard_registry("ConnectionGS::Complete_W_ARR_IMAGES",
                   [&] { append_label(*this, W_ARR_IMAGES, image); });
}

namespace qrk::db {

// Builds an object from its type number alone and registers nothing; the caller owns the result.
// No barrier stands here, so an exception from an allocation reaches the caller.
std::unique_ptr<QrkObject> make_object(int32_t type) {
    switch (type) {
    case KTDXYZ:
        return std::make_unique<Coordinates>();
    case KTDOCV:
        return std::make_unique<OrientedCurve>();
    case KTDOPA:
        return std::make_unique<OrientedPatch>();
    case KTDACV:
        return std::make_unique<AggregateCurve>();
    case KTDAPA:
        return std::make_unique<AggregatePatch>();
    case KTCFAC:
        return std::make_unique<FaceGS>();
    case KTCEDG:
        return std::make_unique<EdgeGS>();
    case KTCSHL:
        return std::make_unique<ShellGS>();
    case KTPPPP:
        return std::make_unique<OptionSet>();
    default:
        // An unlisted type still gives an object, not null. KTDPIM and KTDCON end here too, as the
        // constructors of ParametricImage and ConnectionGS need labels that a type number cannot
        // supply. A new registry class needs its own case above, or its objects are made here
        // without its members.
        return std::make_unique<QrkObject>(type);
    }
}

} // namespace qrk::db

// The object registry: current error, label handling and the registry classes.
#include "platform/database/registry.h"

#include "platform/database/fog_connections.h"
#include "platform/database/option_sets.h"

using namespace qrk::db;

namespace {

int32_t current_error = 0;

int32_t label_at(const QrkObject& o, int32_t array, int32_t index) {
    const auto labels = o.ints(array);
    return index >= 0 && static_cast<std::size_t>(index) < labels.size()
               ? labels[static_cast<std::size_t>(index)]
               : 0;
}

int32_t count_of(const QrkObject& o, int32_t array) {
    return static_cast<int32_t>(o.ints(array).size());
}

bool remove_at(QrkObject& o, int32_t array, int32_t index) {
    return index >= 0 && o.remove_int_at(array, static_cast<std::size_t>(index));
}

void append_label(QrkObject& o, int32_t array, int32_t label) {
    o.append_ints(array, {&label, 1});
}

void require(int32_t label, int32_t code) {
    if (label == 0 || Store::find(label) == nullptr)
        ErrorHandling::SetError(code);
}

} // namespace

void QrkInit(int32_t) {}

void ErrorHandling::ResetError() {
    current_error = 0;
}

void ErrorHandling::SetError(int32_t code) {
    current_error = code;
}

bool ErrorHandling::IsErrorSet() {
    return current_error != 0;
}

int32_t ErrorHandling::CurrentError() {
    return current_error;
}

void ErrorHandling::OtherCatchError(QrkObject* object) {
    if (object != nullptr && current_error != 0)
        object->set_status(current_error);
}

QrkObject* LabelHandling::GiveObject(int32_t label) {
    return Store::find(label);
}

int32_t LabelHandling::GiveLabel(std::unique_ptr<QrkObject> object) {
    return Store::add(std::move(object));
}

void LabelHandling::UpdateCountRef(int32_t label, int32_t delta) {
    if (QrkObject* o = Store::find(label))
        o->change_ref_count(delta);
}

bool LabelHandling::DeleteObject(int32_t label) {
    QrkObject* o = Store::find(label);
    if (o == nullptr || o->ref_count() > 0)
        return false;
    Store::erase(label);
    return true;
}

int32_t LabelHandling::GiveBaseLabel(int32_t label) {
    const QrkObject* o = Store::find(label);
    return o != nullptr ? o->base() : 0;
}

void Base::Remove_entity(int32_t label) {
    if (QrkObject* o = Store::find(label))
        o->set_base(0);
}

int32_t Coordinates::Read_W_NBR_IMAGES() const {
    return count_of(*this, W_ARR_IMAGES);
}
int32_t Coordinates::Read_W_ARR_IMAGES(int32_t index) const {
    return label_at(*this, W_ARR_IMAGES, index);
}
int32_t Coordinates::Read_W_NBR_CONNEC() const {
    return count_of(*this, W_ARR_CONNEC);
}
int32_t Coordinates::Read_W_ARR_CONNEC(int32_t index) const {
    return label_at(*this, W_ARR_CONNEC, index);
}
int32_t Coordinates::Read_W_INT_SPADIM() const {
    return int_value(W_INT_SPADIM);
}
std::vector<double> Coordinates::Read_W_EQU_PARAME() const {
    const QrkObject* equation = Store::find(int_value(W_PTR_HERDAT));
    if (equation == nullptr)
        return {};
    const auto values = equation->reals(W_EQU_PARAME);
    return {values.begin(), values.end()};
}
void Coordinates::Complete_W_ARR_IMAGES(int32_t image) {
    append_label(*this, W_ARR_IMAGES, image);
}
void Coordinates::Complete_W_ARR_CONNEC(int32_t connection) {
    append_label(*this, W_ARR_CONNEC, connection);
}
bool Coordinates::RemoveAssociatedConnectionNOFOGByIndex(int32_t index) {
    return remove_at(*this, W_ARR_CONNEC, index);
}
bool Coordinates::RemoveAssociatedImageByIndex(int32_t index) {
    return remove_at(*this, W_ARR_IMAGES, index);
}

int32_t OrientedCurve::Read_W_NBR_IMAGES() const {
    return count_of(*this, W_ARR_IMAGES);
}
int32_t OrientedCurve::Read_W_ARR_IMAGES(int32_t index) const {
    return label_at(*this, W_ARR_IMAGES, index);
}
void OrientedCurve::Complete_W_ARR_IMAGES(int32_t image) {
    append_label(*this, W_ARR_IMAGES, image);
}
bool OrientedCurve::RemoveAssociatedImageByIndex(int32_t index) {
    return remove_at(*this, W_ARR_IMAGES, index);
}
int32_t OrientedCurve::Read_W_NBR_SUPIMA() const {
    return count_of(*this, W_ARR_SUPIMA);
}
int32_t OrientedCurve::Read_W_ARR_SUPIMA(int32_t index) const {
    return label_at(*this, W_ARR_SUPIMA, index);
}
void OrientedCurve::Complete_W_ARR_SUPIMA(int32_t image) {
    append_label(*this, W_ARR_SUPIMA, image);
}
bool OrientedCurve::RemoveSupportedImageByIndex(int32_t index) {
    return remove_at(*this, W_ARR_SUPIMA, index);
}

int32_t OrientedPatch::Read_W_NBR_SUPIMA() const {
    return count_of(*this, W_ARR_SUPIMA);
}
int32_t OrientedPatch::Read_W_ARR_SUPIMA(int32_t index) const {
    return label_at(*this, W_ARR_SUPIMA, index);
}
void OrientedPatch::Complete_W_ARR_SUPIMA(int32_t image) {
    append_label(*this, W_ARR_SUPIMA, image);
}
bool OrientedPatch::RemoveSupportedImageByIndex(int32_t index) {
    return remove_at(*this, W_ARR_SUPIMA, index);
}

int32_t FaceGS::Read_W_NBR_SUPIMA() const {
    return count_of(*this, W_ARR_SUPIMA);
}
int32_t FaceGS::Read_W_ARR_SUPIMA(int32_t index) const {
    return label_at(*this, W_ARR_SUPIMA, index);
}
void FaceGS::Complete_W_ARR_SUPIMA(int32_t image) {
    append_label(*this, W_ARR_SUPIMA, image);
}

int32_t EdgeGS::Read_W_NBR_SUPIMA() const {
    return count_of(*this, W_ARR_SUPIMA);
}
int32_t EdgeGS::Read_W_ARR_SUPIMA(int32_t index) const {
    return label_at(*this, W_ARR_SUPIMA, index);
}
void EdgeGS::Complete_W_ARR_SUPIMA(int32_t image) {
    append_label(*this, W_ARR_SUPIMA, image);
}

int32_t AggregateSupport::Read_W_NBR_SUPCON() const {
    return count_of(*this, W_ARR_SUPCON);
}
int32_t AggregateSupport::Read_W_ARR_SUPCON(int32_t index) const {
    return label_at(*this, W_ARR_SUPCON, index);
}
void AggregateSupport::Complete_W_ARR_SUPCON(int32_t connection) {
    append_label(*this, W_ARR_SUPCON, connection);
}
bool AggregateSupport::RemoveSupportedConnectionNOFOGByIndex(int32_t index) {
    return remove_at(*this, W_ARR_SUPCON, index);
}
int32_t AggregateSupport::Read_W_NBR_ELEMEN() const {
    return count_of(*this, W_ARR_LABELS);
}
int32_t AggregateSupport::Read_W_INT_SPADIM() const {
    return int_value(W_INT_SPADIM);
}
int32_t AggregateSupport::Read_W_INT_PARDIM() const {
    return int_value(W_INT_PARDIM);
}
int32_t AggregateSupport::Read_W_LBL_U_PARA() const {
    return int_value(W_LBL_U_PARA);
}
int32_t AggregatePatch::Read_W_LBL_V_PARA() const {
    return int_value(W_LBL_V_PARA);
}
int32_t AggregatePatch::Read_W_NBR_ROWS() const {
    return int_value(W_NBR_ROWS);
}

int32_t ShellGS::Read_W_NBR_SUPCON() const {
    return count_of(*this, W_ARR_SUPCON);
}
int32_t ShellGS::Read_W_ARR_SUPCON(int32_t index) const {
    return label_at(*this, W_ARR_SUPCON, index);
}
void ShellGS::Complete_W_ARR_SUPCON(int32_t connection) {
    append_label(*this, W_ARR_SUPCON, connection);
}

ParametricImage::ParametricImage(int32_t image, int32_t element, int32_t support)
    : QrkObject(KTDPIM) {
    require(image, 4);
    require(element, 3);
    require(support, 5);
    set_int(W_PTR_HERDAT, image);
    set_int(W_LBL_ELEMEN, element);
    set_int(W_PTR_SUPPOR, support);
    set_int(W_LBL_CONNEX, 0);
    set_int(W_PTR_AUXIL, 0);
}
int32_t ParametricImage::Geometry() const {
    return int_value(W_PTR_HERDAT);
}
int32_t ParametricImage::Element() const {
    return int_value(W_LBL_ELEMEN);
}
int32_t ParametricImage::Support() const {
    return int_value(W_PTR_SUPPOR);
}
int32_t ParametricImage::Connection() const {
    return int_value(W_LBL_CONNEX);
}
int32_t ParametricImage::Hierarchy() const {
    return int_value(W_PTR_AUXIL);
}
int32_t ParametricImage::AssociatedConnection() const {
    return Connection() != 0 ? 1 : 0;
}
void ParametricImage::SetConnection(int32_t connection) {
    set_int(W_LBL_CONNEX, connection);
}
void ParametricImage::SetHierarchy(int32_t hierarchy) {
    set_int(W_PTR_AUXIL, hierarchy);
}

ConnectionGS::ConnectionGS(int32_t image_point, int32_t element, int32_t support, int32_t count)
    : QrkObject(KTDCON), count_(count) {
    if (image_point != 0)
        require(image_point, 4);
    require(element, 3);
    require(support, 5);
    set_int(W_PTR_HERDAT, image_point);
    set_int(W_LBL_ELEMEN, element);
    set_int(W_PTR_SUPPOR, support);
    set_ints(W_ARR_IMAGES, {});
}
int32_t ConnectionGS::ImagePoint() const {
    return int_value(W_PTR_HERDAT);
}
int32_t ConnectionGS::Element() const {
    return int_value(W_LBL_ELEMEN);
}
int32_t ConnectionGS::Support() const {
    return int_value(W_PTR_SUPPOR);
}
int32_t ConnectionGS::Read_W_NBR_IMAGES() const {
    return count_of(*this, W_ARR_IMAGES);
}
int32_t ConnectionGS::Read_W_ARR_IMAGES(int32_t index) const {
    return label_at(*this, W_ARR_IMAGES, index);
}
void ConnectionGS::Complete_W_ARR_IMAGES(int32_t image) {
    append_label(*this, W_ARR_IMAGES, image);
}

namespace qrk::db {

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
    case KTDCNX:
        return std::make_unique<FogConnection>();
    default:
        return std::make_unique<QrkObject>(type);
    }
}

} // namespace qrk::db

// The object registry: the current error of the registry services, label handling (objects by
// label, registration, reference counts, deletion, the base) and the classes of the objects the
// image and connection services work on. The classes keep all their data in attributes, so
// what they hold is also read by W_ number:
//   point (Coordinates)        W_ARR_IMAGES, W_ARR_CONNEC; coordinates in its equation
//   oriented curve, oriented patch, face, edge   W_ARR_SUPIMA (images they support)
//   oriented curve             also W_ARR_IMAGES
//   aggregate curve and patch, shell             W_ARR_SUPCON (connections they support)
//   parametric image (120001)  W_PTR_HERDAT geometry, W_LBL_ELEMEN element, W_PTR_SUPPOR support,
//                              W_LBL_CONNEX connection, W_PTR_AUXIL hierarchy
//   connection (120002)        W_PTR_HERDAT image point, W_LBL_ELEMEN element, W_PTR_SUPPOR
//                              aggregate support, W_ARR_IMAGES elementary images
// Read_W_NBR_<name> gives the size of array W_ARR_<name>, Read_W_ARR_<name>(index) its element
// (0-based; 0 outside the array), Complete_W_ARR_<name>(label) appends a label to it and
// Remove...ByIndex(index) removes one (false outside the array); the other Read_ members give the
// attribute of their name (0 when absent).
//
// Every entry and member runs behind the exception barrier (guard_registry below): an exception
// stopped inside sets the current error to 2 (memory exhausted), is reported under the entry's
// name ("LabelHandling::GiveLabel", "Coordinates::Complete_W_ARR_IMAGES", ...) and the member
// answers as for nothing found: null, 0, false or an empty vector. A constructor stopped so
// leaves its object with the error set, to be destroyed by its caller as for its other errors.
// QrkInit and ErrorHandling touch only the current error and cannot fail.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/database/objects.h"
#include "platform/runtime/entry_barrier.h"

// Prepares the registry for a service (value 0) or for the closing of the base (value 1). The
// store needs no preparation: every value is accepted and leaves it as it is.
// Arguments: value in. No status.
void QrkInit(int32_t value) noexcept;

// The current error of the registry services: 0 none, else the code a service set.
class ErrorHandling {
  public:
    // Clears the current error (to 0).
    static void ResetError() noexcept;
    // Makes code the current error.
    static void SetError(int32_t code) noexcept;
    // Returns: whether the current error is not 0.
    static bool IsErrorSet() noexcept;
    // Returns: the current error.
    static int32_t CurrentError() noexcept;
    // Returns: how many times the current error was set or cleared since the start.
    static uint64_t Settings() noexcept;
    // Puts the current error, when one is set, into the object's status word (null: nothing).
    static void OtherCatchError(qrk::db::QrkObject* object) noexcept;
};

namespace qrk::db {

// The current error an exception stopped in a registry entry leaves.
inline constexpr int32_t registry_memory_exhausted = 2;

// The barrier of the registry's entries and of the services reporting through its current
// error: runs body(); an exception sets the current error to registry_memory_exhausted and is
// reported under name with that status. False when an exception was stopped.
template <typename Body> bool guard_registry(std::string_view name, Body&& body) noexcept {
    const bool done = rt::guard(
        name, false,
        [&] {
            std::forward<Body>(body)();
            return true;
        },
        registry_memory_exhausted);
    if (!done)
        ErrorHandling::SetError(registry_memory_exhausted);
    return done;
}

// The registry classes, as each object records the one that made it (QrkObject::registry_class).
enum RegistryClass : uint8_t {
    coordinates_class = 1,
    oriented_curve_class,
    oriented_patch_class,
    face_class,
    edge_class,
    aggregate_curve_class,
    aggregate_patch_class,
    shell_class,
    parametric_image_class,
    connection_class,
};

// Whether an object is of a registry class (or derives from it), as a dynamic_cast would answer.
template <uint8_t Class> struct OfRegistryClass {
    static bool is(const QrkObject& o) noexcept { return o.registry_class() == Class; }
};

} // namespace qrk::db

class LabelHandling {
  public:
    // Returns: the object a label names, or null.
    static qrk::db::QrkObject* GiveObject(int32_t label) noexcept;
    // Returns: the object when it is of class T, or null.
    template <typename T> static T* GiveObjectAs(int32_t label) noexcept {
        qrk::db::QrkObject* o = GiveObject(label);
        return o != nullptr && T::is(*o) ? static_cast<T*>(o) : nullptr;
    }
    // Registers an object in the store and in the kernel base.
    // Returns: its new label; 0 when the store is full, the object then being destroyed.
    static int32_t GiveLabel(std::unique_ptr<qrk::db::QrkObject> object) noexcept;
    // Raises or lowers the object's reference count; nothing for a label naming no object.
    static void UpdateCountRef(int32_t label, int32_t delta) noexcept;
    // Deletes the object when no holder is left (count 0 or below).
    // Returns: true when deleted; false when it is still held or the label names nothing.
    static bool DeleteObject(int32_t label) noexcept;
    // Returns: the base the object belongs to (kernel_base), 0 when none or no object.
    static int32_t GiveBaseLabel(int32_t label) noexcept;
};

class Base {
  public:
    // Takes the object out of its base; nothing for a label naming no object.
    static void Remove_entity(int32_t label) noexcept;
};

class Coordinates : public qrk::db::QrkObject,
                    public qrk::db::OfRegistryClass<qrk::db::coordinates_class> {
  public:
    Coordinates() : QrkObject(qrk::db::KTDXYZ, qrk::db::coordinates_class) {}
    int32_t Read_W_NBR_IMAGES() const noexcept;
    int32_t Read_W_ARR_IMAGES(int32_t index) const noexcept;
    int32_t Read_W_NBR_CONNEC() const noexcept;
    int32_t Read_W_ARR_CONNEC(int32_t index) const noexcept;
    int32_t Read_W_INT_SPADIM() const noexcept;
    // The point's coordinates (its parameter values for a parameter point).
    std::vector<double> Read_W_EQU_PARAME() const noexcept;
    void Complete_W_ARR_IMAGES(int32_t image) noexcept;
    void Complete_W_ARR_CONNEC(int32_t connection) noexcept;
    bool RemoveAssociatedConnectionNOFOGByIndex(int32_t index) noexcept;
    bool RemoveAssociatedImageByIndex(int32_t index) noexcept;
};

class OrientedCurve : public qrk::db::QrkObject,
                      public qrk::db::OfRegistryClass<qrk::db::oriented_curve_class> {
  public:
    OrientedCurve() : QrkObject(qrk::db::KTDOCV, qrk::db::oriented_curve_class) {}
    int32_t Read_W_NBR_IMAGES() const noexcept;
    int32_t Read_W_ARR_IMAGES(int32_t index) const noexcept;
    void Complete_W_ARR_IMAGES(int32_t image) noexcept;
    bool RemoveAssociatedImageByIndex(int32_t index) noexcept;
    int32_t Read_W_NBR_SUPIMA() const noexcept;
    int32_t Read_W_ARR_SUPIMA(int32_t index) const noexcept;
    void Complete_W_ARR_SUPIMA(int32_t image) noexcept;
    bool RemoveSupportedImageByIndex(int32_t index) noexcept;
};

class OrientedPatch : public qrk::db::QrkObject,
                      public qrk::db::OfRegistryClass<qrk::db::oriented_patch_class> {
  public:
    OrientedPatch() : QrkObject(qrk::db::KTDOPA, qrk::db::oriented_patch_class) {}
    int32_t Read_W_NBR_SUPIMA() const noexcept;
    int32_t Read_W_ARR_SUPIMA(int32_t index) const noexcept;
    void Complete_W_ARR_SUPIMA(int32_t image) noexcept;
    bool RemoveSupportedImageByIndex(int32_t index) noexcept;
};

class FaceGS : public qrk::db::QrkObject, public qrk::db::OfRegistryClass<qrk::db::face_class> {
  public:
    FaceGS() : QrkObject(qrk::db::KTCFAC, qrk::db::face_class) {}
    int32_t Read_W_NBR_SUPIMA() const noexcept;
    int32_t Read_W_ARR_SUPIMA(int32_t index) const noexcept;
    void Complete_W_ARR_SUPIMA(int32_t image) noexcept;
};

class EdgeGS : public qrk::db::QrkObject, public qrk::db::OfRegistryClass<qrk::db::edge_class> {
  public:
    EdgeGS() : QrkObject(qrk::db::KTCEDG, qrk::db::edge_class) {}
    int32_t Read_W_NBR_SUPIMA() const noexcept;
    int32_t Read_W_ARR_SUPIMA(int32_t index) const noexcept;
    void Complete_W_ARR_SUPIMA(int32_t image) noexcept;
};

// What aggregate curves (120008) and aggregate patches (120014) share.
class AggregateSupport : public qrk::db::QrkObject {
  public:
    static bool is(const qrk::db::QrkObject& o) noexcept {
        return o.registry_class() == qrk::db::aggregate_curve_class ||
               o.registry_class() == qrk::db::aggregate_patch_class;
    }
    int32_t Read_W_NBR_SUPCON() const noexcept;
    int32_t Read_W_ARR_SUPCON(int32_t index) const noexcept;
    void Complete_W_ARR_SUPCON(int32_t connection) noexcept;
    bool RemoveSupportedConnectionNOFOGByIndex(int32_t index) noexcept;
    int32_t Read_W_NBR_ELEMEN() const noexcept;
    int32_t Read_W_INT_SPADIM() const noexcept;
    int32_t Read_W_INT_PARDIM() const noexcept;
    // The (U) parameter float list.
    int32_t Read_W_LBL_U_PARA() const noexcept;

  protected:
    AggregateSupport(int32_t type, uint8_t registry_class) : QrkObject(type, registry_class) {}
};

class AggregateCurve : public AggregateSupport {
  public:
    static bool is(const qrk::db::QrkObject& o) noexcept {
        return o.registry_class() == qrk::db::aggregate_curve_class;
    }
    AggregateCurve() : AggregateSupport(qrk::db::KTDACV, qrk::db::aggregate_curve_class) {}
};

class AggregatePatch : public AggregateSupport {
  public:
    static bool is(const qrk::db::QrkObject& o) noexcept {
        return o.registry_class() == qrk::db::aggregate_patch_class;
    }
    AggregatePatch() : AggregateSupport(qrk::db::KTDAPA, qrk::db::aggregate_patch_class) {}
    int32_t Read_W_LBL_V_PARA() const noexcept;
    // Constituents per row (along U).
    int32_t Read_W_NBR_ROWS() const noexcept;
};

class ShellGS : public qrk::db::QrkObject, public qrk::db::OfRegistryClass<qrk::db::shell_class> {
  public:
    ShellGS() : QrkObject(qrk::db::KTCSHL, qrk::db::shell_class) {}
    int32_t Read_W_NBR_SUPCON() const noexcept;
    int32_t Read_W_ARR_SUPCON(int32_t index) const noexcept;
    void Complete_W_ARR_SUPCON(int32_t connection) noexcept;
};

// An image (120001): the element (a point or an oriented curve) given by its geometry in the
// parameters of an elementary support. The constructor sets the current error when a label
// names no object: 4 the geometry, 3 the element, 5 the support.
class ParametricImage : public qrk::db::QrkObject,
                        public qrk::db::OfRegistryClass<qrk::db::parametric_image_class> {
  public:
    ParametricImage(int32_t image, int32_t element, int32_t support) noexcept;
    int32_t Geometry() const noexcept;
    int32_t Element() const noexcept;
    int32_t Support() const noexcept;
    int32_t Connection() const noexcept;
    int32_t Hierarchy() const noexcept;
    // 1 when the image has a connection, else 0.
    int32_t AssociatedConnection() const noexcept;
    void SetConnection(int32_t connection) noexcept;
    void SetHierarchy(int32_t hierarchy) noexcept;
};

// A connection (120002) of an element on an aggregate support through an image point in the
// aggregate's parameters (0 when the support is not an aggregate); it holds the elementary
// images of that point. count is the number of elementary images it is made for. The
// constructor sets the current error: 3 no element, 4 an image point naming no object,
// 5 no support.
class ConnectionGS : public qrk::db::QrkObject,
                     public qrk::db::OfRegistryClass<qrk::db::connection_class> {
  public:
    ConnectionGS(int32_t image_point, int32_t element, int32_t support, int32_t count) noexcept;
    int32_t ImagePoint() const noexcept;
    int32_t Element() const noexcept;
    int32_t Support() const noexcept;
    int32_t Count() const noexcept { return count_; }
    int32_t Read_W_NBR_IMAGES() const noexcept;
    int32_t Read_W_ARR_IMAGES(int32_t index) const noexcept;
    void Complete_W_ARR_IMAGES(int32_t image) noexcept;

  private:
    int32_t count_;
};

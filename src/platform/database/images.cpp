// Image attachment and detachment through the registry classes.
#include "platform/database/images.h"

#include <algorithm>
#include <vector>

#include "platform/database/registry.h"
#include "platform/runtime/entry_barrier.h"

using namespace qrk::db;

namespace {

// Removes one occurrence of a label from an array attribute of an object.
void remove_label(int32_t holder, int32_t array, int32_t label) {
    // An object that cannot be found, or an array without the label, is passed over with no
    // status, so a detachment carries on when one end has already gone. If the label stands there
    // twice, one call takes out the first entry alone.
    QrkObject* o = Store::find(holder);
    if (o == nullptr)
        return;
    const auto labels = o->ints(array);
    const auto it = std::find(labels.begin(), labels.end(), label);
    if (it != labels.end())
        o->remove_int_at(array, static_cast<std::size_t>(it - labels.begin()));
}

// The object whose supported images an image on support goes to (a side's edge), or null.
QrkObject* image_support(int32_t support) {
    // Both wdwima and detach_image resolve the support here, so an image is taken off the same
    // object it was put on. A side is followed one step through W_PTR_RELDAT, and what it leads to
    // must still pass the type test below.
    QrkObject* s = Store::find(support);
    if (s != nullptr && s->type() == KTCSAR)
        s = Store::find(s->int_value(W_PTR_RELDAT));
    if (s == nullptr)
        return nullptr;
    const int32_t t = s->type();
    return t == KTDOCV || t == KTDOPA || t == KTCFAC || t == KTCEDG ? s : nullptr;
}

// Takes the image off its element and its support, and deletes it when nothing else holds it.
void detach_image(int32_t element, int32_t image) {
    // The image records the support as the caller gave it, so a side must be mapped to its edge
    // again before W_ARR_SUPIMA is searched. The -1 on the geometry answers the +1 of wdwima. Both
    // fields are read before DeleteObject, which may end the image.
    if (const auto* i = LabelHandling::GiveObjectAs<ParametricImage>(image)) {
        if (const QrkObject* holder = image_support(i->Support()))
            remove_label(holder->label(), W_ARR_SUPIMA, image);
        LabelHandling::UpdateCountRef(i->Geometry(), -1);
    }
    remove_label(element, W_ARR_IMAGES, image);
    LabelHandling::DeleteObject(image);
}

// Every image a piece of an aggregate curve carries (those the connector put on it).
void detach_images(int32_t piece) {
    const QrkObject* p = Store::find(piece);
    if (p == nullptr)
        return;
    // The labels are copied because detach_image shortens this same W_ARR_IMAGES while the loop
    // runs.
    const std::vector<int32_t> images(p->ints(W_ARR_IMAGES).begin(), p->ints(W_ARR_IMAGES).end());
    for (const int32_t image : images)
        detach_image(piece, image);
}

} // namespace

extern "C" {

void wdwima(const int32_t* object, const int32_t* image, const int32_t* support) {
    qrk::db::guard_object("WDWIMA", *object, qrk::db::write_failure, [&] {
        QrkObject* element = Store::find_typed(*object, {KTDXYZ, KTDOCV});
        if (element == nullptr)
            return;
        // Support and image are both checked before anything is made, so a refusal leaves a status
        // on the element and no array changed.
        QrkObject* holder = image_support(*support);
        if (holder == nullptr || Store::find(*image) == nullptr) {
            element->report_failure(write_failure);
            return;
        }
        const int32_t label =
            LabelHandling::GiveLabel(std::make_unique<ParametricImage>(*image, *object, *support));
        if (label == 0) {
            element->report_failure(write_failure);
            return;
        }
        // The geometry gains its reference only once the image has a label, so a full store leaves
        // its count alone.
        LabelHandling::UpdateCountRef(*image, 1);
        element->append_ints(W_ARR_IMAGES, {&label, 1});
        holder->append_ints(W_ARR_SUPIMA, {&label, 1});
    });
}

void wddcnima(const int32_t* object) {
    qrk::db::guard_object("WDDCNIMA", *object, qrk::db::write_failure, [&] {
        QrkObject* element = Store::find_typed(*object, {KTDXYZ, KTDOCV, KTDACV});
        if (element == nullptr)
            return;
        // An aggregate curve is treated through its pieces alone; its own W_ARR_CONNEC is not
        // looked at.
        if (element->type() == KTDACV) {
            const std::vector<int32_t> pieces(element->ints(W_ARR_LABELS).begin(),
                                              element->ints(W_ARR_LABELS).end());
            for (const int32_t piece : pieces)
                detach_images(piece);
            return;
        }
        const std::vector<int32_t> connections(element->ints(W_ARR_CONNEC).begin(),
                                               element->ints(W_ARR_CONNEC).end());
        for (const int32_t c : connections) {
            const auto* connection = LabelHandling::GiveObjectAs<ConnectionGS>(c);
            if (connection == nullptr)
                continue;
            remove_label(connection->Support(), W_ARR_SUPCON, c);
            // detach_image edits the arrays of the element and of the support, not the
            // connection's own, so k can simply rise.
            for (int32_t k = 0; k < connection->Read_W_NBR_IMAGES(); ++k)
                detach_image(*object, connection->Read_W_ARR_IMAGES(k));
            LabelHandling::UpdateCountRef(connection->ImagePoint(), -1);
            LabelHandling::DeleteObject(c);
        }
        // Emptying the array after the loop also drops the labels that named no connection and
        // were skipped.
        element->set_ints(W_ARR_CONNEC, {});
    });
}
}

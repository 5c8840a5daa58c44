// The registry: images and connections attached to a point and read back through its classes,
// reference counts, deletion and the current error.
#include <functional>
#include <memory>
#include <string>

#include "heap_fault_new.h"
#include "platform/database/attributes.h"
#include "platform/database/db_fixture.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/images.h"
#include "platform/database/messages.h"
#include "platform/database/registry.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::db::test {
namespace {

using Registry = Database;

TEST_F(Registry, ImageAttachedToAPointReadsBackThroughTheClasses) {
    const int32_t p = point({1.0, 0.0, 0.0});
    const int32_t support = segment({0, 0, 0}, {2, 0, 0});
    const int32_t on_curve = point({0.5});
    // The arguments are the point, its image on the support, and the support. The single call
    // fills both directions: the point lists the new image, and the support lists it among the
    // images it carries.
    wdwima(&p, &on_curve, &support);
    ASSERT_EQ(wdnerr(&p), 0);
    EXPECT_EQ(wdnima(&p), 1);

    auto* coordinates = LabelHandling::GiveObjectAs<Coordinates>(p);
    ASSERT_NE(coordinates, nullptr);
    EXPECT_EQ(coordinates->Read_W_INT_SPADIM(), 3);
    EXPECT_EQ(coordinates->Read_W_EQU_PARAME(), (std::vector<double>{1.0, 0.0, 0.0}));
    ASSERT_EQ(coordinates->Read_W_NBR_IMAGES(), 1);
    // The class readers count from 0, unlike the attribute readers, which number elements from 1.
    const int32_t image = coordinates->Read_W_ARR_IMAGES(0);
    // An index one past the last image answers 0, which names no object, rather than raising an
    // error.
    EXPECT_EQ(coordinates->Read_W_ARR_IMAGES(1), 0);
    auto* parametric = LabelHandling::GiveObjectAs<ParametricImage>(image);
    ASSERT_NE(parametric, nullptr);
    EXPECT_EQ(parametric->Geometry(), on_curve);
    EXPECT_EQ(parametric->Element(), p);
    EXPECT_EQ(parametric->Support(), support);
    EXPECT_EQ(parametric->AssociatedConnection(), 0);
    const auto* curve = LabelHandling::GiveObjectAs<OrientedCurve>(support);
    ASSERT_NE(curve, nullptr);
    // The back reference on the support: it holds the same image label as the point does, so a
    // removal has to clear both places.
    EXPECT_EQ(curve->Read_W_NBR_SUPIMA(), 1);
    EXPECT_EQ(curve->Read_W_ARR_SUPIMA(0), image);
    // The image's use of on_curve is counted, and a counted object is refused by DeleteObject.
    EXPECT_EQ(LabelHandling::GiveObject(on_curve)->ref_count(), 1);
    // A point is no support.
    wdwima(&p, &on_curve, &on_curve);
    // The refusal is reported on the point itself, and its image count stays at 1, so nothing was
    // half attached.
    EXPECT_EQ(wdnerr(&p), 1);
    EXPECT_EQ(wdnima(&p), 1);
}

TEST_F(Registry, ConnectionAttachedToAPointAndDetached) {
    const int32_t p = point({1.0, 0.0, 0.0});
    const int32_t acv = two_segment_curve();
    const int32_t global = point({1.0});
    const int32_t local = point({0.0});
    // The constructor reports through the current error, which is shared state. Clearing it first
    // makes the check after the construction speak for this construction alone.
    ErrorHandling::ResetError();
    auto made = std::make_unique<ConnectionGS>(global, p, acv, 1);
    ASSERT_FALSE(ErrorHandling::IsErrorSet());
    // The store takes ownership here, so made is empty afterwards and the object is reached
    // through its label.
    const int32_t connection = LabelHandling::GiveLabel(std::move(made));
    // The links are put together by hand in this test, so the connection's use of its image point
    // has to be counted by hand too.
    LabelHandling::UpdateCountRef(global, 1);
    auto* point_object = LabelHandling::GiveObjectAs<Coordinates>(p);
    // The connection is entered on both sides, on the point and on the aggregate it lies on. The
    // detaching below is expected to clear both entries.
    point_object->Complete_W_ARR_CONNEC(connection);
    LabelHandling::GiveObjectAs<AggregateCurve>(acv)->Complete_W_ARR_SUPCON(connection);
    int32_t list = 0;
    int32_t parameters = 0;
    wdracv(&acv, &list, &parameters);
    // List elements are numbered from 1, so this is the second of the aggregate's two curves. The
    // image goes on that single curve, while the connection goes on the whole aggregate.
    const int32_t second = wdnlisc(list, 2);
    const int32_t image =
        LabelHandling::GiveLabel(std::make_unique<ParametricImage>(local, p, second));
    LabelHandling::UpdateCountRef(local, 1);
    // Image and connection refer to each other: the image is told of its connection, and the
    // connection lists the image. The next two calls enter the image on the point and on the curve
    // that supports it.
    LabelHandling::GiveObjectAs<ParametricImage>(image)->SetConnection(connection);
    LabelHandling::GiveObjectAs<ConnectionGS>(connection)->Complete_W_ARR_IMAGES(image);
    point_object->Complete_W_ARR_IMAGES(image);
    LabelHandling::GiveObjectAs<OrientedCurve>(second)->Complete_W_ARR_SUPIMA(image);

    const auto* aggregate = LabelHandling::GiveObjectAs<AggregateCurve>(acv);
    // The cast tells the two kinds of aggregate apart: one made of curves is not given as a patch
    // aggregate.
    EXPECT_EQ(LabelHandling::GiveObjectAs<AggregatePatch>(acv), nullptr);
    ASSERT_EQ(aggregate->Read_W_NBR_SUPCON(), 1);
    EXPECT_EQ(aggregate->Read_W_NBR_ELEMEN(), 2);
    EXPECT_EQ(aggregate->Read_W_INT_PARDIM(), 1);
    EXPECT_EQ(aggregate->Read_W_LBL_U_PARA(), parameters);
    const auto* c = LabelHandling::GiveObjectAs<ConnectionGS>(aggregate->Read_W_ARR_SUPCON(0));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ImagePoint(), global);
    EXPECT_EQ(c->Element(), p);
    EXPECT_EQ(c->Support(), acv);
    ASSERT_EQ(c->Read_W_NBR_IMAGES(), 1);
    // AssociatedConnection answers 1 once SetConnection has run, against 0 for the image without a
    // connection in the test above.
    EXPECT_EQ(LabelHandling::GiveObjectAs<ParametricImage>(c->Read_W_ARR_IMAGES(0))
                  ->AssociatedConnection(),
              1);
    EXPECT_EQ(point_object->Read_W_NBR_CONNEC(), 1);

    // One call undoes all the links made above, on the point, the aggregate and the second curve,
    // and deletes the connection and the image. The pointer c refers to the deleted connection
    // from here on and must not be used again; point_object and aggregate stay valid.
    wddcnima(&p);
    EXPECT_EQ(point_object->Read_W_NBR_CONNEC(), 0);
    EXPECT_EQ(point_object->Read_W_NBR_IMAGES(), 0);
    EXPECT_EQ(aggregate->Read_W_NBR_SUPCON(), 0);
    EXPECT_EQ(LabelHandling::GiveObjectAs<OrientedCurve>(second)->Read_W_NBR_SUPIMA(), 0);
    EXPECT_EQ(LabelHandling::GiveObject(connection), nullptr);
    EXPECT_EQ(LabelHandling::GiveObject(image), nullptr);
    // The point that served as the connection's image outlives the connection: detaching does not
    // delete it.
    EXPECT_NE(LabelHandling::GiveObject(global), nullptr);
}

TEST_F(Registry, ConstructionErrorsNameTheMissingObject) {
    const int32_t p = point({1.0});
    struct Case {
        int32_t image, element, support, code;
    };
    // Each row spoils one argument: p + 50 and 0 name no object here, since p is the only one this
    // test made. The code tells which argument was missing: 4 the image, 3 the element, 5 the
    // support.
    for (const Case& c : {Case{p + 50, p, p, 4}, Case{p, p + 50, p, 3}, Case{p, p, 0, 5}}) {
        // Without the reset, a code left by the previous row could pass for this row's answer.
        ErrorHandling::ResetError();
        ParametricImage image(c.image, c.element, c.support);
        EXPECT_EQ(ErrorHandling::CurrentError(), c.code);
    }
    ErrorHandling::ResetError();
    // Image 0 is accepted for a connection, whereas a parametric image whose image label names
    // nothing gets error 4.
    ConnectionGS connection(0, p, p, 0);
    EXPECT_FALSE(ErrorHandling::IsErrorSet());
    ErrorHandling::SetError(13);
    // Copies the current error onto the object's status word, which is why wdnerr reads 13 from a
    // point that had no trouble of its own.
    ErrorHandling::OtherCatchError(LabelHandling::GiveObject(p));
    EXPECT_EQ(wdnerr(&p), 13);
    // With no object to write to, the call only has to return.
    ErrorHandling::OtherCatchError(nullptr);
}

TEST_F(Registry, ObjectsStillHeldAreNotDeleted) {
    const int32_t p = point({1.0});
    const int32_t list = label_list({p}); // the list holds the point
    EXPECT_EQ(LabelHandling::GiveBaseLabel(list), kernel_base);
    // Deletion is refused while the reference count is above zero, and the false answer leaves the
    // point in place for the steps below.
    EXPECT_FALSE(LabelHandling::DeleteObject(p));
    // Takes back the one reference the list holds, so that the later DeleteObject on the point can
    // succeed.
    LabelHandling::UpdateCountRef(p, -1);
    EXPECT_TRUE(LabelHandling::DeleteObject(list));
    EXPECT_TRUE(LabelHandling::DeleteObject(p));
    EXPECT_EQ(wdntyp(&p), 0);
    EXPECT_EQ(LabelHandling::GiveBaseLabel(p), 0);
    // The point is already gone, so this removal must pass without harm.
    Base::Remove_entity(p);
    const int32_t q = point({2.0});
    EXPECT_GT(q, list); // labels are not reused
    Base::Remove_entity(q);
    EXPECT_EQ(LabelHandling::GiveBaseLabel(q), 0);
}

// A cast to a registry class answers for the class that made the object, not for its type code:
// an object of the same type made without the class (Store::create gives a plain image object)
// is none of them.
TEST_F(Registry, CastsFollowTheClassThatMadeTheObject) {
    const int32_t p = point({1.0, 2.0, 3.0});
    const int32_t curve = segment({0, 0, 0}, {1, 0, 0});
    const int32_t acv = two_segment_curve();
    const int32_t patch = unit_patch(0.0);
    // The point p serves as both image and element, which is enough here because only the class of
    // the object matters to the casts.
    const int32_t image = LabelHandling::GiveLabel(std::make_unique<ParametricImage>(p, p, curve));
    const int32_t connection =
        LabelHandling::GiveLabel(std::make_unique<ConnectionGS>(0, p, acv, 0));
    const int32_t plain_image = Store::create(KTDPIM);
    const int32_t plain_point = Store::add(std::make_unique<QrkObject>(KTDXYZ));
    // Makes sure the plain object has the same type code as a real image; otherwise its failed
    // cast would prove nothing.
    ASSERT_EQ(wdntypc(plain_image), KTDPIM);
    struct Case {
        int32_t label;
        bool coordinates, curve, patch, aggregate, aggregate_curve, image, connection;
    };
    // The aggregate row is the only one with two true columns: a curve aggregate answers both as
    // AggregateSupport and as AggregateCurve. The label p + 1000 names nothing and gives null for
    // each class.
    for (const Case& c : {Case{p, true, false, false, false, false, false, false},
                          Case{curve, false, true, false, false, false, false, false},
                          Case{patch, false, false, true, false, false, false, false},
                          Case{acv, false, false, false, true, true, false, false},
                          Case{image, false, false, false, false, false, true, false},
                          Case{connection, false, false, false, false, false, false, true},
                          Case{plain_image, false, false, false, false, false, false, false},
                          Case{plain_point, false, false, false, false, false, false, false},
                          Case{p + 1000, false, false, false, false, false, false, false}}) {
        EXPECT_EQ(LabelHandling::GiveObjectAs<Coordinates>(c.label) != nullptr, c.coordinates)
            << c.label;
        EXPECT_EQ(LabelHandling::GiveObjectAs<OrientedCurve>(c.label) != nullptr, c.curve)
            << c.label;
        EXPECT_EQ(LabelHandling::GiveObjectAs<OrientedPatch>(c.label) != nullptr, c.patch)
            << c.label;
        EXPECT_EQ(LabelHandling::GiveObjectAs<AggregateSupport>(c.label) != nullptr, c.aggregate)
            << c.label;
        EXPECT_EQ(LabelHandling::GiveObjectAs<AggregateCurve>(c.label) != nullptr,
                  c.aggregate_curve)
            << c.label;
        // No row holds a patch aggregate or a shell, so this cast and the ShellGS one below expect
        // null throughout instead of having a column.
        EXPECT_EQ(LabelHandling::GiveObjectAs<AggregatePatch>(c.label), nullptr) << c.label;
        EXPECT_EQ(LabelHandling::GiveObjectAs<ParametricImage>(c.label) != nullptr, c.image)
            << c.label;
        EXPECT_EQ(LabelHandling::GiveObjectAs<ConnectionGS>(c.label) != nullptr, c.connection)
            << c.label;
        EXPECT_EQ(LabelHandling::GiveObjectAs<ShellGS>(c.label), nullptr) << c.label;
    }
    // The cast gives the object itself.
    EXPECT_EQ(static_cast<QrkObject*>(LabelHandling::GiveObjectAs<AggregateSupport>(acv)),
              LabelHandling::GiveObject(acv));
}

// Images and connections appended to a point and taken off a support keep each array's count
// equal to its size; the point's own changes count, a support's back references do not.
TEST_F(Registry, AppendsAndRemovalsKeepTheCountsAndTheChanges) {
    const int32_t p = point({1.0, 2.0, 3.0});
    const int32_t curve = segment({0, 0, 0}, {1, 0, 0});
    auto* point_object = LabelHandling::GiveObjectAs<Coordinates>(p);
    auto* support = LabelHandling::GiveObjectAs<OrientedCurve>(curve);
    ASSERT_NE(point_object, nullptr);
    ASSERT_NE(support, nullptr);
    const auto version = [](int32_t label) {
        uint64_t v = 0;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
        // return one.
        EXPECT_TRUE(Store::version_of(label, &v));
        return v;
    };
    const auto count = [](int32_t label, int32_t attr) {
        // Starts at -1 so that a read that stores nothing cannot pass for a count of 0.
        int32_t n = -1;
        wriattc(label, attr, &n);
        return n;
    };
    std::vector<int32_t> images, connections, supported;
    // Eleven rounds push the image array past the four entries that fit inside it. Connections are
    // added only for odd k, so they end with six entries, 201 to 211. The bases 100, 200 and 300
    // keep the three arrays' values apart, so a mix-up would show.
    for (int32_t k = 1; k <= 11; ++k) {
        const uint64_t before = version(p), support_before = version(curve);
        point_object->Complete_W_ARR_IMAGES(100 + k);
        images.push_back(100 + k);
        if (k % 2 == 1) {
            point_object->Complete_W_ARR_CONNEC(200 + k);
            connections.push_back(200 + k);
        }
        support->Complete_W_ARR_SUPIMA(300 + k);
        supported.push_back(300 + k);
        // For even k the image is the only thing appended to the point, so an image alone must
        // raise the version.
        EXPECT_GT(version(p), before) << k;
        EXPECT_EQ(version(curve), support_before) << k;
    }
    // Every third taken off, from the back as from the front.
    for (const std::size_t at : {std::size_t{10}, std::size_t{0}, std::size_t{4}}) {
        // The indices apply to the array as it stands after the earlier removals. Images 101 to
        // 111 lose 111, then 101, and index 4 of what remains is 106, which leaves eight entries:
        // 102 to 105 and 107 to 110. The local vectors repeat each removal as the expected result.
        const uint64_t support_before = version(curve);
        EXPECT_TRUE(point_object->RemoveAssociatedImageByIndex(static_cast<int32_t>(at)));
        images.erase(images.begin() + static_cast<std::ptrdiff_t>(at));
        EXPECT_TRUE(support->RemoveSupportedImageByIndex(static_cast<int32_t>(at)));
        supported.erase(supported.begin() + static_cast<std::ptrdiff_t>(at));
        EXPECT_EQ(version(curve), support_before);
    }
    // The index equals the size, one past the last entry, so the removal is refused.
    EXPECT_FALSE(support->RemoveSupportedImageByIndex(static_cast<int32_t>(supported.size())));
    // Index 1 is the second connection, 203, which leaves 201, 205, 207, 209 and 211.
    EXPECT_TRUE(point_object->RemoveAssociatedConnectionNOFOGByIndex(1));
    connections.erase(connections.begin() + 1);
    const struct {
        int32_t label, count_attr, array_attr;
        const std::vector<int32_t>& values;
    } arrays[] = {{p, W_NBR_IMAGES, W_ARR_IMAGES, images},
                  {p, W_NBR_CONNEC, W_ARR_CONNEC, connections},
                  {curve, W_NBR_SUPIMA, W_ARR_SUPIMA, supported}};
    for (const auto& a : arrays) {
        const auto n = static_cast<int32_t>(a.values.size());
        // Count and array are separate attributes, so both are read from the object and compared
        // with the model vector.
        EXPECT_EQ(count(a.label, a.count_attr), n) << a.array_attr;
        std::vector<int32_t> back(a.values.size(), 0);
        wriaatc(a.label, a.array_attr, 1, n, back.data());
        EXPECT_EQ(back, a.values) << a.array_attr;
    }
    // The array edits must leave the point's own coordinates untouched.
    EXPECT_EQ(point_object->Read_W_EQU_PARAME(), (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(wdnerr(&p), 0);
}

// A heap that refuses one allocation inside a member: the member stops the exception, sets the
// current error 2, reports it under its own name and answers as for nothing found.
TEST_F(Registry, AnExceptionInsideAMemberSetsTheCurrentErrorAndStaysInside) {
    const int32_t p = point({1.0, 2.0, 3.0});
    const int32_t q = point({4.0});
    const int32_t support = segment({0, 0, 0}, {2, 0, 0});
    auto* coordinates = LabelHandling::GiveObjectAs<Coordinates>(p);
    ASSERT_NE(coordinates, nullptr);
    // Four images fit inside the array; the fifth must take heap storage.
    for (int32_t k = 0; k < 4; ++k)
        coordinates->Complete_W_ARR_IMAGES(q);
    struct Case {
        std::string name;
        long succeeding; // allocations that may succeed before the refused one
        // Whether the member may need no allocation at all (what it reads once a process was
        // read already): then it must answer whole, without error.
        bool may_take_nothing;
        std::function<void()> call;
        // Runs after the loop, when no HeapFault is in scope, so its own allocations are not
        // refused.
        std::function<void()> check; // the refusal the member gives
    };
    // Starts non-empty, so that finding it empty later shows the refused read really returned an
    // empty vector.
    std::vector<double> read{9.0};
    std::unique_ptr<ParametricImage> made;
    const Case cases[] = {
        {"Coordinates::Complete_W_ARR_IMAGES", 0, false, [&] { coordinates->Complete_W_ARR_IMAGES(q); },
         [&] { EXPECT_EQ(coordinates->Read_W_NBR_IMAGES(), 4); }},
        {"Coordinates::Read_W_EQU_PARAME", 0, false, [&] { read = coordinates->Read_W_EQU_PARAME(); },
         [&] { EXPECT_TRUE(read.empty()); }},
        // The object's own block comes from the heap or from blocks the store kept: a refusal
        // of it escapes before the constructor runs, and the next allocation is a member's. The
        // constructor allocates only to read its type's defaults the first time.
        {"ParametricImage::ParametricImage", 1, true,
         [&] { made = std::make_unique<ParametricImage>(q, p, support); },
         [&] { ASSERT_NE(made, nullptr); }},
    };
    for (const Case& c : cases) {
        ErrorHandling::ResetError();
        clear_message_trace();
        // The counter is cumulative, so only the difference from this value belongs to the case.
        const int64_t stopped = rt::stopped_exceptions();
        bool fired = false;
        // Each pass lets k allocations through and refuses the next. With succeeding 0 there is
        // one pass. For the constructor, k = 0 may refuse the object's own block, and then k = 1
        // lets that block through and reaches an allocation inside the constructor.
        for (long k = 0; k <= c.succeeding && !fired; ++k) {
            const qrk::test::HeapFault fault(k);
            try {
                c.call();
            } catch (const std::bad_alloc&) {
                // The exception came out of the call, so it was not refused inside the member; the
                // next pass allows one more allocation.
                continue;
            }
            // Reached only when the call returned normally: a fault that fired was therefore
            // stopped inside.
            fired = qrk::test::HeapFault::fired();
        }
        if (!fired && c.may_take_nothing) {
            EXPECT_EQ(rt::stopped_exceptions() - stopped, 0) << c.name;
            EXPECT_EQ(ErrorHandling::CurrentError(), 0) << c.name;
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->Support(), support);
            continue;
        }
        ASSERT_TRUE(fired) << c.name;
        EXPECT_EQ(rt::stopped_exceptions() - stopped, 1) << c.name;
        EXPECT_EQ(ErrorHandling::CurrentError(), registry_memory_exhausted) << c.name;
        const auto trace = message_trace();
        ASSERT_FALSE(trace.empty()) << c.name;
        // The last entry of the trace must carry the member's name, so the names in the table have
        // to match the reported text exactly.
        EXPECT_EQ(trace.back().name, c.name);
        EXPECT_EQ(trace.back().status, registry_memory_exhausted) << c.name;
        c.check();
    }
    // With the heap back, the same calls succeed.
    ErrorHandling::ResetError();
    // The refused append left four images, so this one is the fifth and the count becomes 5.
    coordinates->Complete_W_ARR_IMAGES(q);
    EXPECT_EQ(coordinates->Read_W_NBR_IMAGES(), 5);
    EXPECT_EQ(coordinates->Read_W_EQU_PARAME(), (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_FALSE(ErrorHandling::IsErrorSet());
}

} // namespace
} // namespace qrk::db::test

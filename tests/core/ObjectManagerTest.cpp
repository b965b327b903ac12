/*
 * Checks a store that owns object pointers in numbered slots, together with the two DeleteAll
 * helpers for plain vectors. Objects report their own destruction to one shared list, so a test
 * can tell what was deleted, in which order and how often. Removing an object hands ownership back
 * to the test, which then deletes it, while whatever is still stored dies with the store. The
 * fixture empties the shared list before each test.
 */
#include "core/ObjectManager.h"
#include "core/PlainRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Nerovane::ObjectManager;

namespace
{

// Ids in order of destruction, appended by the destructor of Derived. Objects that die at the end
// of one test still write here, which is why SetUp clears it.
std::vector<int> deleted;

class Object
{
public:
    explicit Object(int id) : id(id) {}
    virtual ~Object() = default;
    const int id;
};

class Derived final : public Object
{
public:
    using Object::Object;
    ~Derived() override { deleted.push_back(id); }
};

std::vector<int> Ids(const ObjectManager<Object>& store)
{
    // A free slot shows up as -1, so expected lists reveal slot positions as well as contents.
    // Test ids therefore have to be non-negative.
    std::vector<int> ids;
    for (const Object* object : store.GetSlots())
        ids.push_back(object == nullptr ? -1 : object->id);
    return ids;
}

struct Plain
{
    int value = 0;
};

// Naming the call inside a requires expression turns a rejected DeleteAll into false instead of a
// compile error, so the refusal itself can be asserted below.
template <typename T>
concept GameToolsDeletable = requires(std::vector<T*>& records)
{
    GameTools::DeleteAll(records);
};
template <typename T>
concept NerovaneDeletable = requires(std::vector<T*>& objects)
{
    Nerovane::DeleteAll(objects);
};

// Deleting a record with a destructor without running it, or an object
// through a base without a virtual destructor, does not compile.
static_assert(GameToolsDeletable<Plain> && !GameToolsDeletable<std::string>);
static_assert(NerovaneDeletable<Object> && !NerovaneDeletable<std::string>);

class ObjectManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { deleted.clear(); }
};

} // namespace

TEST_F(ObjectManagerTest, RemovedSlotsAreReusedMostRecentFirst)
{
    ObjectManager<Object> store;
    Object* objects[5];
    for (int id = 0; id < 5; ++id)
        store.Add(objects[id] = new Derived(id));
    ASSERT_TRUE(store.Remove(objects[0]));
    // Three live objects in five slots are too many for compaction, so both slots stay free. Slot
    // 1 was freed last and is filled first: 10 lands there, then 11 in slot 0.
    ASSERT_TRUE(store.Remove(objects[1]));
    delete objects[0];
    delete objects[1];
    EXPECT_EQ(Ids(store), (std::vector<int>{-1, -1, 2, 3, 4}));

    store.Add(new Derived(10));
    store.Add(new Derived(11));
    EXPECT_EQ(Ids(store), (std::vector<int>{11, 10, 2, 3, 4}));
    EXPECT_EQ(store.GetCount(), 5);
}

TEST_F(ObjectManagerTest, CompactionKeepsRelativeOrderAndForgetsFreeSlots)
{
    ObjectManager<Object> store;
    std::vector<Object*> objects;
    for (int id = 0; id < 10; ++id)
    {
        objects.push_back(new Derived(id));
        store.Add(objects.back());
    }
    for (const int id : {1, 3, 5, 7, 8})
    {
        ASSERT_TRUE(store.Remove(objects[id]));
        delete objects[id];
    }
    EXPECT_EQ(store.GetSlots().size(), 10u); // 5 live: 5 x 2 is not below 10
    // Four objects now remain in ten slots, and 4 x 2 is below 10, so this removal closes the
    // gaps.
    ASSERT_TRUE(store.Remove(objects[9]));
    delete objects[9];
    EXPECT_EQ(Ids(store), (std::vector<int>{0, 2, 4, 6}));

    // The freed slot numbers went away with the compaction, so the new object is appended at index
    // 4.
    store.Add(new Derived(20));
    EXPECT_EQ(Ids(store), (std::vector<int>{0, 2, 4, 6, 20}));
    EXPECT_EQ(store.GetCount(), 5);
}

TEST_F(ObjectManagerTest, RemovingWhatIsNotStoredChangesNothing)
{
    ObjectManager<Object> store;
    Derived kept(1);
    Derived stranger(2);
    Derived other(3);
    store.Add(&kept);
    store.Add(&other);
    EXPECT_TRUE(store.Remove(&kept));
    EXPECT_FALSE(store.Remove(&kept));
    EXPECT_FALSE(store.Remove(&stranger));
    // Removing `kept` left an empty slot behind, and a search for null must not take that slot for
    // a match.
    EXPECT_FALSE(store.Remove(nullptr));
    store.Add(nullptr);
    EXPECT_EQ(store.GetCount(), 1);
    EXPECT_TRUE(store.Remove(&other)); // the store never deletes what was removed
}

TEST_F(ObjectManagerTest, DestroyingTheStoreDeletesEachLiveObjectOnceThroughItsVirtualDestructor)
{
    {
        ObjectManager<Object> store;
        Object* removed = new Derived(1);
        store.Add(new Derived(0));
        store.Add(removed);
        store.Add(new Derived(2));
        store.Add(new Derived(3));
        store.Remove(removed);
        delete removed;
        // Drops the id 1 recorded by the manual delete, leaving only what the store's destructor
        // adds.
        deleted.clear();
    }
    EXPECT_EQ(deleted, (std::vector<int>{0, 2, 3}));
}

TEST_F(ObjectManagerTest, DeleteAllEmptiesButKeepsCapacity)
{
    std::vector<Object*> objects{new Derived(0), nullptr, new Derived(2)};
    const std::size_t capacity = objects.capacity();
    Nerovane::DeleteAll(objects);
    EXPECT_EQ(deleted, (std::vector<int>{0, 2}));
    EXPECT_TRUE(objects.empty());
    EXPECT_EQ(objects.capacity(), capacity);

    std::vector<Plain*> records{new Plain{1}, nullptr, new Plain{3}};
    GameTools::DeleteAll(records);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(records.capacity(), 3u);
}

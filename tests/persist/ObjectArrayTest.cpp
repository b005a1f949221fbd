#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "persist/ID.h"
#include "persist/ObjectArray.h"

namespace {

// Counts the live ones, so a lost or doubly freed element shows.
int Alive = 0;
struct Counted : TID {
    explicit Counted(int32_t id) : TID(id) { ++Alive; }
    ~Counted() override { --Alive; }
};

std::vector<int32_t> IDs(const ObjectArray& array) {
    std::vector<int32_t> ids;
    for (const auto& element : array) ids.push_back(element ? static_cast<const TID&>(*element).ID : -1);
    return ids;
}

}  // namespace

// Random pushes, inserts, erases, reservations, shrinks, moves and takes, each beside a vector
// doing the same: the same elements in the same order after every step, and every element
// freed exactly once, whether the array holds its one element in itself or on the heap.
TEST(ObjectArrayTest, DoesWhatAVectorDoes) {
    std::mt19937 random{7};
    int32_t next = 0;
    {
        ObjectArray array;
        std::vector<int32_t> model;
        for (int step = 0; step < 4000; ++step) {
            const size_t n = model.size();
            switch (random() % 9) {
            case 0:
            case 1:
                array.push_back(std::make_unique<Counted>(next));
                model.push_back(next++);
                break;
            case 2: {
                const size_t at = random() % (n + 1);
                array.insert(array.begin() + at, std::make_unique<Counted>(next));
                model.insert(model.begin() + ptrdiff_t(at), next++);
                break;
            }
            case 3:
                if (n == 0) break;
                {
                    const size_t at = random() % n;
                    array.erase(array.begin() + at);
                    model.erase(model.begin() + ptrdiff_t(at));
                }
                break;
            case 4: array.reserve(random() % 8); break;
            case 5: array.shrink_to_fit(); break;
            case 6: {
                ObjectArray moved(std::move(array));
                EXPECT_TRUE(array.empty());
                array = std::move(moved);
                break;
            }
            case 7:
                if (random() % 8) break;
                if (random() % 2) {
                    std::vector<ObjectArray::value_type> taken = array.TakeAll();
                    EXPECT_TRUE(array.empty());
                    array = ObjectArray(std::move(taken));
                } else {
                    array.clear();
                    model.clear();
                }
                break;
            case 8:
                // Back to one element or none: held in the array itself again after a shrink.
                while (model.size() > random() % 2) {
                    array.erase(array.end() - 1);
                    model.pop_back();
                }
                break;
            }
            ASSERT_EQ(IDs(array), model) << "step " << step;
            ASSERT_EQ(Alive, int(model.size())) << "step " << step;
            ASSERT_GE(array.capacity(), array.size());
        }
    }
    EXPECT_EQ(Alive, 0);
}

#include "core/runtime/interpreter/gc.h"

#include <gtest/gtest.h>

#include "core/runtime/interpreter/state.h"
#include "core/runtime/values/value.h"

namespace mora {
namespace {

// Counts the containers a piece of work leaves alive after a collection.
class CycleCollection : public ::testing::Test {
 protected:
  void SetUp() override {
    gc::collect();
    baseline_ = gc::liveObjects();
  }
  size_t leftAfterCollection() {
    gc::collect();
    return gc::liveObjects() - baseline_;
  }
  size_t baseline_ = 0;
};

TEST_F(CycleCollection, ReclaimsUnreferencedCyclesOfEveryKind) {
  {
    ValueRef list = Value::newList();
    list->items().push_back(list);
  }
  {
    ValueRef a = Value::newMap();
    ValueRef b = Value::newMap();
    a->entries()["b"] = b;
    b->entries()["a"] = a;
  }
  {
    ValueRef table = Value::newTable(Table::Create(2, {"x"}, Value::newString("")));
    table->table().SetCell(0, 1, table);
    ValueRef holder = Value::newList({Value::newList({table})});
    table->table().SetCell(0, 0, holder);
  }
  EXPECT_EQ(leftAfterCollection(), 0u);
}

// Half a million levels of lists, maps and tables in turn: far more than a test's stack would hold
// if each level's destructor ran inside the one above it.
ValueRef deeplyNested() {
  ValueRef deep = Value::newString("bottom");
  for (int level = 0; level < 500000; ++level) {
    switch (level % 3) {
      case 0: deep = Value::newList({deep}); break;
      case 1: {
        ValueRef map = Value::newMap();
        map->entries()["in"] = deep;
        deep = map;
        break;
      }
      default: deep = Value::newTable(Table::Create(1, {"in"}, deep)); break;
    }
  }
  return deep;
}

TEST_F(CycleCollection, DropsDeepNestingWithoutRecursion) {
  deeplyNested() = nullptr;
  EXPECT_EQ(gc::liveObjects(), baseline_);
}

TEST_F(CycleCollection, KeepsCyclesReferencedFromOutside) {
  ValueRef outside = Value::newString("kept");
  ValueRef list = Value::newList({outside});
  list->items().push_back(list);
  ValueRef inner = Value::newList({list});  // a second way in, itself only held here
  list = nullptr;

  EXPECT_EQ(leftAfterCollection(), 2u);
  ASSERT_EQ(inner->items().size(), 1u);
  const ValueRef& survivor = inner->items()[0];
  ASSERT_EQ(survivor->items().size(), 2u);
  EXPECT_EQ(survivor->items()[0]->text(), "kept");
  EXPECT_EQ(survivor->items()[1].get(), survivor.get());
}

TEST_F(CycleCollection, GarbageCycleLetsGoOfWhatItHeld) {
  ValueRef shared = Value::newList({Value::newString("still here")});
  {
    ValueRef cycle = Value::newList({shared});
    cycle->items().push_back(cycle);
  }
  EXPECT_EQ(leftAfterCollection(), 1u);
  EXPECT_EQ(shared->refCount(), 1u);
  EXPECT_EQ(shared->items()[0]->text(), "still here");
}

// Two values may share one map object ($G hands out the global scope this way); a reference
// to the object alone keeps a cycle through it alive.
TEST_F(CycleCollection, SharedMapObjectsCountTheirOwnHolders) {
  MapRef scope = make<MapObj>();
  {
    ValueRef view = Value::newMap(scope);
    scope->entries["self"] = view;
  }
  EXPECT_EQ(leftAfterCollection(), 1u);
  ASSERT_EQ(scope->entries.count("self"), 1u);
  EXPECT_EQ(&scope->entries["self"]->map(), scope.get());
  scope->entries.clear();
}

TEST_F(CycleCollection, ScriptCyclesAreReclaimed) {
  auto st = NewState();
  const size_t before = gc::liveObjects();
  ASSERT_FALSE(st->Execute(U"$l = [1, 2]; push $l $l; $l = 0").error);
  EXPECT_EQ(gc::liveObjects() - before, 1u) << "the dropped list is a cycle";
  gc::collect();
  EXPECT_EQ(gc::liveObjects(), before);

  ExecResult r = st->Execute(
      U"$i = 0\n"
      U"while $i < 200000 { $l = [1, 2]; push $l $l; $i = $i + 1 }\n"
      U"$l = 0\n");
  ASSERT_FALSE(r.error);
  // Collections run every so many new containers, so the garbage never exceeds a bounded
  // backlog however many cycles the loop made.
  EXPECT_LT(gc::liveObjects() - before, 50000u);
  st.reset();
}

}  // namespace
}  // namespace mora

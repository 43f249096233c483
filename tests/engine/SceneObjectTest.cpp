// Transforms, activity, references and destruction of scene objects.
#include <gtest/gtest.h>

#include "engine/Render.h"
#include "engine/World.h"

using namespace engine;

namespace {
// Only x and y are compared, so a wrong z passes here. The tolerance absorbs the rounding that the
// sine and cosine of a turn leave behind.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}

// The log is borrowed, not owned. It must outlive the World holding the component, because
// OnDisable and OnDestroy still write to it while the World is torn down.
struct Hooks : Component {
    std::vector<std::string>* log;
    explicit Hooks(std::vector<std::string>* l) : log(l) {}
    void Awake() override { log->push_back("Awake"); }
    void Start() override { log->push_back("Start"); }
    void Update() override { log->push_back("Update"); }
    void OnEnable() override { log->push_back("OnEnable"); }
    void OnDisable() override { log->push_back("OnDisable"); }
    void OnDestroy() override { log->push_back("OnDestroy"); }
};
// Hooks it inherits and does not declare again.
struct InheritedHooks : Hooks {
    using Hooks::Hooks;
};
}  // namespace

TEST(SceneObject, ReparentingKeepsWorldPositionOnlyWhenAsked) {
    World w;
    auto* a = w.CreateObject("a");
    a->SetLocalPosition({2, 1, 0});
    a->SetLocalRotation(90);
    a->SetLocalScale({2, 2, 1});
    auto* b = w.CreateObject("b");
    b->SetLocalPosition({3, 4, 0});

    // With true the object stays where it is in the world and its local position is recomputed.
    // With false, as for c below, the local numbers are kept and the object moves.
    b->SetParent(a, true);
    ExpectNear(b->position(), {3, 4, 0});
    // Local position in a's rotated, scaled frame: (3-2, 4-1) turned by -90 and halved.
    ExpectNear(b->localPosition(), {1.5f, -0.5f, 0});

    auto* c = w.CreateObject("c");
    c->SetLocalPosition({1, 0, 0});
    c->SetParent(a, false);
    ExpectNear(c->position(), {2, 3, 0});  // (1,0) scaled by 2, turned 90, moved by (2,1)

    a->SetLocalPosition({0, 0, 0});  // children follow their parent
    // b's local (1.5, -0.5) doubled by a's scale is (3, -1), and turned by 90 it is (1, 3).
    ExpectNear(b->position(), {1, 3, 0});
}

TEST(SceneObject, DeactivatingAParentHidesItsSubtree) {
    World w;
    Sprites::Clear();
    auto* root = w.CreateObject("root");
    auto* child = w.CreateObject("child", root);
    auto* grandchild = w.CreateObject("grandchild", child);
    // The only renderer sits at the deepest level, so the draw list shows whether the root's state
    // reaches through two generations.
    grandchild->AddComponent<SpriteRenderer>();
    DrawList list;
    w.BuildDrawList(list);
    EXPECT_EQ(list.items.size(), 1u);

    root->SetActive(false);
    // activeSelf is the object's own flag and a parent does not change it. activeInHierarchy also
    // takes the ancestors into account, so the subtree comes back by itself when the root is
    // reactivated.
    EXPECT_TRUE(grandchild->activeSelf());
    EXPECT_FALSE(grandchild->activeInHierarchy());
    w.BuildDrawList(list);
    EXPECT_TRUE(list.items.empty());
    // World::Find passes over objects that are inactive through an ancestor, so null here does not
    // mean the object is gone.
    EXPECT_EQ(w.Find("grandchild"), nullptr);

    root->SetActive(true);
    EXPECT_TRUE(grandchild->activeInHierarchy());
}

TEST(SceneObject, HooksRunInTheirOrder) {
    World w;
    std::vector<std::string> log;
    auto* o = w.CreateObject("o");
    o->AddComponent<Hooks>(&log);
    w.Tick({});
    o->SetActive(false);
    w.Tick({});  // no Update while inactive
    // Coming back logs OnEnable again, but not a second Awake or Start.
    o->SetActive(true);
    w.Tick({});
    w.Destroy(o);
    // The final tick adds no Update: once destroyed, the object only gets its closing hooks.
    w.Tick({});
    EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update", "OnDisable",
                                             "OnEnable", "Update", "OnDisable", "OnDestroy"}));
}

TEST(SceneObject, DestroyedObjectReadsNullFromTheNextFrame) {
    World w;
    auto* o = w.CreateObject("o");
    auto* child = w.CreateObject("child", o);
    auto* renderer = child->AddComponent<SpriteRenderer>();
    ObjectRef<SceneObject> ref(o);
    // This refers to a component on the child, which is never destroyed directly. It must still
    // read null once the parent has taken its subtree along.
    ObjectRef<SpriteRenderer> childRef(renderer);
    w.Destroy(o);
    EXPECT_EQ(ref.Get(), o) << "still there for the rest of this frame";
    w.Tick({});
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(childRef.Get(), nullptr);
    // A new object in the same slot is not mistaken for the old one.
    auto* reused = w.CreateObject("new");
    EXPECT_NE(ObjectRef<SceneObject>(reused).Get(), nullptr);
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST(SceneObject, FindsByNameAndPath) {
    World w;
    auto* cat = w.CreateObject("Cat");
    auto* body = w.CreateObject("Body", cat);
    auto* head = w.CreateObject("Head", body);
    EXPECT_EQ(cat->Find("Body/Head"), head);
    // A bare name is looked for below the direct children too, since Head is a grandchild of Cat.
    // A name with slashes is followed as a path.
    EXPECT_EQ(cat->Find("Head"), head);
    EXPECT_EQ(cat->Find("Tail"), nullptr);
    EXPECT_EQ(w.Find("Head"), head);
}

TEST(SceneObject, EndOfTheWorldDestroysEveryObject) {
    std::vector<std::string> log;
    {
        World w;
        auto* root = w.CreateObject("root");
        // Persistence protects against scene loads only. The end of the World still destroys the
        // object and its children.
        w.DontDestroyOnLoad(root);
        w.CreateObject("child", root)->AddComponent<Hooks>(&log);
        // Drops what attaching the component logged, so only the teardown is compared. No tick has
        // run, so Start and Update cannot appear.
        log.clear();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"OnDisable", "OnDestroy"}));
}

TEST(SceneObject, DestroyingAChildAndItsParentInOneTickDestroysEachOnce) {
    World w;
    std::vector<std::string> log;
    auto* parent = w.CreateObject("parent");
    auto* child = w.CreateObject("child", parent);
    child->AddComponent<Hooks>(&log);
    log.clear();
    w.Destroy(child);
    // The child is now due for destruction twice, by its own request and through its parent. Its
    // hooks must run once, and the object count must fall to exactly zero.
    w.Destroy(parent);
    w.Tick({});
    EXPECT_EQ(log, (std::vector<std::string>{"OnDisable", "OnDestroy"}));
    EXPECT_EQ(w.objectCount(), 0u);
}

TEST(SceneObject, HooksInheritedFromABaseScriptRunLikeItsOwn) {
    std::vector<std::string> log;  // outlives the world, whose end still logs
    World w;
    auto* o = w.CreateObject("o");
    // InheritedHooks declares no hook itself, so looking only at the class's own members would
    // miss Start and Update.
    o->AddComponent<InheritedHooks>(&log);
    o->AddComponent<SpriteRenderer>();  // no Start or Update of its own: never visited
    w.Tick({});
    w.Tick({});
    EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update", "Update"}));
}

// 2D physics for the game: bodies that fall and spin (dropped and thrown bubbles), and colliders
// used as tap and overlap areas. Forces follow the game's tuning: a force acts for one physics
// step of 0.02 s, so AddForce(F) changes a body's velocity by F * 0.02 / mass.
#pragma once

#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace engine {

class Collider2D : public Component {
  public:
    Vector2 offset;
    bool isTrigger = false;
    // World-space tests against the collider's current shape.
    virtual bool OverlapPoint(Vector2 point) const = 0;
    virtual bool OverlapCircle(Vector2 centre, float radius) const = 0;

    void Awake() override;
    void OnDestroy() override;

  protected:
    Vector2 WorldCentre() const;
};

class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;
    bool OverlapPoint(Vector2 point) const override;
    bool OverlapCircle(Vector2 centre, float r) const override;
    float WorldRadius() const;
};

class BoxCollider2D : public Collider2D {
  public:
    Vector2 size{1, 1};
    bool OverlapPoint(Vector2 point) const override;
    bool OverlapCircle(Vector2 centre, float r) const override;
};

enum class RigidbodyType2D { Dynamic, Kinematic };
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Component {
  public:
    static constexpr float kForceStep = 0.02f;

    RigidbodyType2D bodyType() const { return _type; }
    // A body made kinematic stops and then follows its transform.
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return _type == RigidbodyType2D::Kinematic; }
    void SetKinematic(bool kinematic) {
        SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
    }

    float mass = 1.f;
    float gravityScale = 1.f;
    float drag = 0.f;
    float angularDrag = 0.05f;

    Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class Physics;
    RigidbodyType2D _type = RigidbodyType2D::Dynamic;
    void* _body = nullptr;  // owned by Physics
    Vector3 _lastWritten;
    float _lastRotation = 0;
};

class Physics2D {
  public:
    static Vector2 gravity();
    static void SetGravity(Vector2 g);
    // The last-made active collider containing the point (what is drawn on top is made later).
    static Collider2D* OverlapPoint(Vector2 point);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point);
    static Collider2D* OverlapCircle(Vector2 centre, float radius);
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 centre, float radius);
};

// The world's physics: Box2D behind the components above.
class Physics {
  public:
    Physics();
    ~Physics();
    void Step(float dt);
    void Add(Rigidbody2D* body);
    void Remove(Rigidbody2D* body);
    void Add(Collider2D* collider);
    void Remove(Collider2D* collider);
    const std::vector<Collider2D*>& colliders() const { return _colliders; }
    Vector2 gravity() const;
    void SetGravity(Vector2 g);

  private:
    friend class Rigidbody2D;
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::vector<Collider2D*> _colliders;
    std::vector<Rigidbody2D*> _bodies;
};

}  // namespace engine

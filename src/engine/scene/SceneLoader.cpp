/*
 * Builds game objects from JSON and writes live ones back to it, so scene files, templates and
 * clones share one path. Builder makes dormant objects and sets their properties, components and
 * children; reference fields queue deferred steps meanwhile. The entry points then call
 * RunDeferred once the whole hierarchy exists, and only after that are objects woken, so Awake
 * sees its references set. Templates and clones are woken here, while objects of a loaded scene
 * are left dormant for the caller.
 */
#include "engine/scene/SceneLoader.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/ContentPaths.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HandleCodec.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoadContext.h"

#include <map>

namespace engine {

using reflect::Json;

namespace {

// Keys of an object entry; anything else is reported as unknown.
constexpr std::string_view kObjectKeys[] = {"name",     "tag",      "layer",     "active",
                                            "position", "rotation", "scale",     "components",
                                            "children", "template", "overrides", "comment"};

// Parsed templates by name. Build holds a pointer to an entry while nested templates add more,
// which works because a map does not move its elements on insertion. The transparent comparator
// allows lookup by string_view.
std::map<std::string, Json, std::less<>>& TemplateCache() {
    static std::map<std::string, Json, std::less<>> cache;
    return cache;
}

bool ParseJson(const std::string& text, const std::string& source, Json& out) {
    // Exceptions are off, so bad input comes back as a discarded value; the last argument lets
    // files contain comments.
    out = Json::parse(text, nullptr, false, true);
    if (out.is_discarded()) {
        Debug::LogFormat("{}: not valid JSON", source);
        return false;
    }
    return true;
}

const Json* FindTemplate(std::string_view name, std::string& source) {
    source = "templates/" + std::string(name) + ".json";
    auto& cache = TemplateCache();
    // A cached name passed the name check when it was first loaded. Failures are not cached, so a
    // file that was missing is tried again on the next request.
    if (auto it = cache.find(name); it != cache.end()) {
        return &it->second;
    }
    if (!ContentPaths::IsSafeName(name)) {
        Debug::LogFormat("template name '{}' is not a plain name", name);
        return nullptr;
    }
    std::string text;
    const std::string path = ContentPaths::Resolve(source);
    if (!ReadTextFile(path, text)) {
        Debug::LogFormat("{}: template '{}' not found", path, name);
        return nullptr;
    }
    Json json;
    if (!ParseJson(text, path, json) || !json.is_object()) {
        // ParseJson has already logged a syntax error; this message is for valid JSON that is not
        // an object.
        if (json.is_object() == false && !json.is_discarded()) {
            Debug::LogFormat("{}: a template is one object", path);
        }
        return nullptr;
    }
    return &cache.emplace(std::string(name), std::move(json)).first->second;
}

class Builder {
public:
    // With asTemplate set, the first object built becomes the start of "/" paths, as Clone needs.
    // Template entries set the same flag themselves in Build.
    Builder(SceneLoadContext& ctx, Scene& scene, bool asTemplate)
        : m_Ctx(ctx), m_Scene(scene), m_PendingTemplateRoot(asTemplate) {}

    GameObject* Build(const Json& entry, Transform* parent, int depth);

private:
    void ApplyProperties(const Json& entry, GameObject& object);
    void AddComponents(const Json& list, GameObject& object);
    void SetFields(const Json& component, Component& target, const reflect::TypeInfo& type);
    void ApplyOverrides(const Json& overrides, GameObject& root);
    void SetPath(GameObject& object) { m_Ctx.objectPath = object.GetPath(); }

    SceneLoadContext& m_Ctx;
    Scene& m_Scene;
    // The next object made is the root that "/" paths of a template start at.
    bool m_PendingTemplateRoot = false;
};

GameObject* NewObject(Scene& scene, std::string name, Transform* parent) {
    return GameObject::CreateDormant(scene, std::move(name), parent);
}

// Makes one object with everything below it, or returns null after reporting an error. An entry
// that names a template first builds the template's object, then lays its own properties,
// components, children and overrides over that same object. For example, a template with layer 3
// used by an entry with layer 5 ends up on layer 5, and stays on 3 if the entry has no layer.
GameObject* Builder::Build(const Json& entry, Transform* parent, int depth) {
    // Depth grows by one for each template inside another, not for each child, so deep hierarchies
    // are fine. A template that includes itself, even through a child, gets here and stops.
    if (depth > 32) {
        m_Ctx.Error("templates nest deeper than 32 levels (a template that includes itself?)");
        return nullptr;
    }
    if (!entry.is_object()) {
        m_Ctx.Error("an object entry must be a JSON object");
        return nullptr;
    }
    GameObject* object = nullptr;
    if (auto it = entry.find("template"); it != entry.end()) {
        if (!it->is_string()) {
            m_Ctx.Error("'template' must be a name");
            return nullptr;
        }
        std::string source;
        const Json* templ = FindTemplate(it->get<std::string>(), source);
        if (templ == nullptr) {
            m_Ctx.Error("template '" + it->get<std::string>() + "' could not be loaded");
            return nullptr;
        }
        // The template's own references resolve against its own root.
        const std::string file = m_Ctx.file;
        GameObject* outerRoot = m_Ctx.templateRoot;
        m_Ctx.file = ContentPaths::Resolve(source);
        m_PendingTemplateRoot = true;
        object = Build(*templ, parent, depth + 1);
        // Back to the including file's context, since the rest of this entry belongs to that file.
        m_Ctx.file = file;
        m_Ctx.templateRoot = outerRoot;
        if (object == nullptr) {
            return nullptr;
        }
    } else {
        std::string name = "GameObject";
        if (auto n = entry.find("name"); n != entry.end() && n->is_string()) {
            name = n->get<std::string>();
        }
        // Dormant objects count as inactive in the Runtime, so components attached below do not
        // run Awake before their fields are set.
        object = NewObject(m_Scene, std::move(name), parent);
        if (m_PendingTemplateRoot) {
            m_Ctx.templateRoot = object;
            m_PendingTemplateRoot = false;
        }
    }
    SetPath(*object);
    // An unknown key, such as a misspelt one, is reported but does not stop the object from being
    // built.
    for (const auto& [key, value] : entry.items()) {
        bool known = false;
        for (std::string_view k : kObjectKeys) {
            known = known || key == k;
        }
        if (!known) {
            m_Ctx.Error("unknown object key '" + key + "'");
        }
    }
    ApplyProperties(entry, *object);
    // The name may have just changed, for instance on a template instance, and the path follows
    // it.
    SetPath(*object);
    if (auto it = entry.find("components"); it != entry.end()) {
        AddComponents(*it, *object);
    }
    if (auto it = entry.find("children"); it != entry.end()) {
        if (!it->is_array()) {
            m_Ctx.Error("'children' must be a list");
        } else {
            for (const Json& child : *it) {
                // The result is not needed: a child that fails has reported its error, and its
                // siblings are still built. The child's build moves objectPath, so it is set back
                // afterwards.
                Build(child, object->GetTransform(), depth);
                SetPath(*object);
            }
        }
    }
    // Last, so override paths can reach the template's objects as well as children added by this
    // entry.
    if (auto it = entry.find("overrides"); it != entry.end()) {
        ApplyOverrides(*it, *object);
    }
    return object;
}

// Reads one optional property of an object entry; a value that does not
// fit (or fails the check) is reported with what was expected.
template <typename T, typename Apply, typename Check>
void ReadProperty(SceneLoadContext& ctx, const Json& entry, const char* key, const char* expected,
                  Apply apply, Check check) {
    auto it = entry.find(key);
    // An absent key keeps the current value, which is how a template's settings survive in its
    // instances.
    if (it == entry.end()) {
        return;
    }
    // Not const, so the string setters can move the value out.
    T value{};
    if (reflect::FieldCodec<T>::Read(*it, value, ctx) && check(value)) {
        apply(value);
    } else {
        ctx.Error("'" + std::string(key) + "' must be " + expected);
    }
}

template <typename T, typename Apply>
void ReadProperty(SceneLoadContext& ctx, const Json& entry, const char* key, const char* expected,
                  Apply apply) {
    ReadProperty<T>(ctx, entry, key, expected, apply, [](const T&) { return true; });
}

void Builder::ApplyProperties(const Json& entry, GameObject& object) {
    Transform& t = *object.GetTransform();
    ReadProperty<std::string>(m_Ctx, entry, "name", "a string",
                              [&](std::string& v) { object.SetName(std::move(v)); });
    ReadProperty<std::string>(m_Ctx, entry, "tag", "a string",
                              [&](std::string& v) { object.SetTag(std::move(v)); });
    // 31 is accepted; 32 or -1 is reported and the layer stays as it was.
    ReadProperty<int>(
        m_Ctx, entry, "layer", "a number from 0 to 31", [&](int v) { object.SetLayer(v); },
        [](int v) { return v >= 0 && v < 32; });
    ReadProperty<bool>(m_Ctx, entry, "active", "true or false",
                       [&](bool v) { object.SetActiveSelfDormant(v); });
    ReadProperty<Vector3>(m_Ctx, entry, "position", "[x, y, z]",
                          [&](const Vector3& v) { t.SetLocalPosition(v); });
    ReadProperty<Quaternion>(m_Ctx, entry, "rotation", "Euler degrees [x, y, z] or [x, y, z, w]",
                             [&](const Quaternion& q) { t.SetLocalRotation(q); });
    ReadProperty<Vector3>(m_Ctx, entry, "scale", "[x, y, z]",
                          [&](const Vector3& v) { t.SetLocalScale(v); });
}

void Builder::AddComponents(const Json& list, GameObject& object) {
    if (!list.is_array()) {
        m_Ctx.Error("'components' must be a list");
        return;
    }
    for (const Json& entry : list) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            m_Ctx.Error("a component needs a \"type\" name");
            continue;
        }
        const std::string typeName = entry["type"].get<std::string>();
        const reflect::TypeInfo* type = reflect::TypeRegistry::Instance().Find(typeName);
        // A registered type without a create function is treated like an unknown one.
        if (type == nullptr || !type->create) {
            m_Ctx.Error("unknown component type '" + typeName + "'");
            continue;
        }
        Component* component = nullptr;
        // The object already has its transform, so the entry sets fields on that one instead of
        // making another.
        if (typeName == Transform::kTypeName) {
            component = object.GetTransform();
        } else {
            std::unique_ptr<Component> created(static_cast<Component*>(type->create()));
            // Attached before its fields are set, because SetFields asks the component for its
            // game object.
            component = object.Attach(std::move(created));
        }
        SetFields(entry, *component, *type);
    }
}

void Builder::SetFields(const Json& entry, Component& target, const reflect::TypeInfo& type) {
    // Reference fields take this object as the start of relative paths, so it must be set before
    // any field is read.
    m_Ctx.current = target.GetGameObject();
    for (const auto& [key, value] : entry.items()) {
        if (key == "type" || key == "comment") {
            continue;
        }
        // Handled here for all component types, so a type's own field named "enabled" is not
        // reached from JSON.
        if (key == "enabled") {
            bool enabled = true;
            if (reflect::FieldCodec<bool>::Read(value, enabled, m_Ctx)) {
                target.SetEnabled(enabled);
            } else {
                m_Ctx.Error("'enabled' must be true or false");
            }
            continue;
        }
        type.SetField(static_cast<Component*>(&target), key, value, m_Ctx);
    }
}

void Builder::ApplyOverrides(const Json& overrides, GameObject& root) {
    if (!overrides.is_array()) {
        m_Ctx.Error("'overrides' must be a list");
        return;
    }
    for (const Json& entry : overrides) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            m_Ctx.Error("an override needs a component \"type\"");
            continue;
        }
        std::string path;
        if (auto it = entry.find("path"); it != entry.end() && it->is_string()) {
            path = it->get<std::string>();
        }
        // Paths start at the object that carries the overrides; without a path, that object itself
        // is meant.
        Transform* at = path.empty() ? root.GetTransform() : root.GetTransform()->Find(path);
        if (at == nullptr) {
            m_Ctx.Error("override path '" + path + "' not found in " + root.GetName());
            continue;
        }
        const std::string typeName = entry["type"].get<std::string>();
        const reflect::TypeInfo* type = reflect::TypeRegistry::Instance().Find(typeName);
        Component* target = nullptr;
        for (const auto& c : at->GetGameObject()->Components()) {
            const reflect::TypeInfo* ct = c->GetTypeInfo();
            // A base type matches too, and the first match in component order wins: of two
            // components of the same type, the second cannot be reached.
            if (type != nullptr && ct != nullptr && ct->IsA(*type)) {
                target = c.get();
                break;
            }
        }
        SetPath(*at->GetGameObject());
        if (target == nullptr) {
            m_Ctx.Error("override: no component '" + typeName + "' on " +
                        at->GetGameObject()->GetPath());
            continue;
        }
        Json fields = entry.contains("fields") ? entry["fields"] : Json::object();
        if (!fields.is_object()) {
            m_Ctx.Error("override 'fields' must be an object");
            continue;
        }
        fields["type"] = typeName;
        // Fields are looked up in the type named by the override, which may be a base of the
        // component's own type.
        SetFields(fields, *target, *type);
    }
}

} // namespace

// Walks the path one name at a time and gives null as soon as a step fails. With no root given,
// "/A/B" picks the scene root A and then its child B. With a root, the same path means child A of
// that root and then B below it, since the root's own name is not part of the path.
GameObject* SceneLoadContext::ResolvePath(std::string_view path, GameObject* from,
                                          GameObject* root) const {
    if (path.empty()) {
        return nullptr;
    }
    GameObject* at = from;
    if (path.front() == '/') {
        path.remove_prefix(1);
        // A bare "/" leaves an empty path here, so the loop below is skipped and the root itself
        // is returned.
        if (root != nullptr) {
            at = root;
        } else {
            // Scene file: the first name is a root of the scene.
            const size_t slash = path.find('/');
            const std::string_view rootName = path.substr(0, slash);
            at = nullptr;
            if (scene != nullptr) {
                for (GameObject* r : scene->Roots()) {
                    if (r->GetName() == rootName) {
                        at = r;
                        break;
                    }
                }
            }
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        }
    }
    while (at != nullptr && !path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "A//B" and "A/B/" both lead to B.
        if (part == "." || part.empty()) {
            continue;
        }
        if (part == "..") {
            Transform* parent = at->GetTransform()->GetParent();
            // Going above a top-level object gives null and ends the walk.
            at = parent != nullptr ? parent->GetGameObject() : nullptr;
            continue;
        }
        Transform* child = nullptr;
        for (Transform* c : at->GetTransform()->Children()) {
            // Among children with the same name, the first one is taken.
            if (c->GetGameObject()->GetName() == part) {
                child = c;
                break;
            }
        }
        at = child != nullptr ? child->GetGameObject() : nullptr;
    }
    return at;
}

namespace detail {

// Climbs from the target to the root and puts each name in front: Wheel below Body below the root
// gives "/Body/Wheel", and the root itself gives "/". ResolvePath reads both forms when given that
// root. The target must lie in the root's subtree, which Write checks first; otherwise the climb
// runs to the top of the hierarchy.
std::string RelativePath(const GameObject& root, const GameObject& target) {
    std::string path;
    for (const Transform* t = target.GetTransform(); t != root.GetTransform() && t != nullptr;
         t = t->GetParent()) {
        path.insert(0, "/" + t->GetGameObject()->GetName());
    }
    return path.empty() ? "/" : path;
}

// The pair is a registry slot with its generation, so it means something only in the running
// process and while the target lives.
reflect::Json DirectReference(const Object& target) {
    return reflect::Json{{"id", target.GetInstanceID()}, {"gen", target.SlotGeneration()}};
}

// The caller must have checked that j is an object with an "id" key, because reading a missing key
// of a const value is not allowed. Numbers of the wrong kind give null, as does a target that has
// died.
Object* ResolveDirectReference(const reflect::Json& j) {
    if (!j["id"].is_number_unsigned() || !j.contains("gen") || !j["gen"].is_number_unsigned()) {
        return nullptr;
    }
    return ObjectRegistry::Resolve(j["id"].get<uint32_t>(), j["gen"].get<uint32_t>());
}

} // namespace detail

// Adds to whatever the scene already holds. A file that cannot be read or parsed leaves the scene
// unchanged.
bool SceneLoader::LoadFileInto(const std::string& path, Scene& scene) {
    std::string text;
    if (!ReadTextFile(path, text)) {
        Debug::LogFormat("{}: cannot read the scene file", path);
        return false;
    }
    Json json;
    if (!ParseJson(text, path, json)) {
        return false;
    }
    return LoadJsonInto(json, path, scene);
}

// The result tells only whether the "objects" list was there; errors in single entries are
// reported and the rest still loads.
bool SceneLoader::LoadJsonInto(const Json& json, const std::string& sourceName, Scene& scene) {
    SceneLoadContext ctx;
    ctx.file = sourceName;
    ctx.scene = &scene;
    const Json* objects = nullptr;
    if (json.is_object() && json.contains("objects")) {
        objects = &json["objects"];
    }
    if (objects == nullptr || !objects->is_array()) {
        ctx.Error("a scene file is an object with an \"objects\" list");
        return false;
    }
    Builder builder(ctx, scene, false);
    for (const Json& entry : *objects) {
        ctx.objectPath.clear();
        // Without a template root, "/" paths in the file's own entries start at the scene's roots.
        ctx.templateRoot = nullptr;
        builder.Build(entry, nullptr, 0);
    }
    // Waits for all entries, so an object may refer to one that comes later in the list.
    ctx.RunDeferred();
    return true;
}

GameObject* SceneLoader::InstantiateTemplate(std::string_view name, Transform* parent) {
    // The instance joins its parent's scene, so that a hierarchy is not split between scenes.
    Scene& scene =
        parent != nullptr ? *parent->GetGameObject()->GetScene() : Runtime::Current().ActiveScene();
    SceneLoadContext ctx;
    ctx.scene = &scene;
    ctx.file = "templates/" + std::string(name) + ".json";
    Builder builder(ctx, scene, false);
    // Wraps the name in a small entry, so lookup, root handling and errors are the same as for a
    // template named in a scene file.
    GameObject* object = builder.Build(Json{{"template", std::string(name)}}, parent, 0);
    // Must come before Awaken, or Awake would find reference fields still unset.
    ctx.RunDeferred();
    if (object != nullptr) {
        GameObject::Awaken(object);
    }
    return object;
}

GameObject* SceneLoader::InstantiateTemplate(std::string_view name, const Vector3& position,
                                             const Quaternion& rotation, Transform* parent) {
    Scene& scene =
        parent != nullptr ? *parent->GetGameObject()->GetScene() : Runtime::Current().ActiveScene();
    SceneLoadContext ctx;
    ctx.scene = &scene;
    ctx.file = "templates/" + std::string(name) + ".json";
    Builder builder(ctx, scene, false);
    GameObject* object = builder.Build(Json{{"template", std::string(name)}}, parent, 0);
    ctx.RunDeferred();
    if (object != nullptr) {
        // Placed before waking, so Awake and OnEnable see the final pose.
        object->GetTransform()->SetPositionAndRotation(position, rotation);
        GameObject::Awaken(object);
    }
    return object;
}

// Copies by saving to JSON and building from the result. References within the original come out
// as paths and lead to the copy's own objects, while references to outside objects keep their
// target.
GameObject* SceneLoader::Clone(GameObject& original, Transform* parent) {
    // Finished before anything is built, so the parent may even lie inside the original without
    // the copy being copied again.
    const Json saved = Save(original);
    Scene& scene = parent != nullptr ? *parent->GetGameObject()->GetScene() : *original.GetScene();
    SceneLoadContext ctx;
    ctx.scene = &scene;
    ctx.file = "<copy of " + original.GetPath() + ">";
    // Marks the copy as the template root, which is where the "/" paths written by Save start.
    Builder builder(ctx, scene, true);
    GameObject* object = builder.Build(saved, parent, 0);
    ctx.RunDeferred();
    if (object != nullptr) {
        if (parent == nullptr) {
            // The saved pose is local. An unparented copy takes the original's overall pose
            // instead: a child at (1, 0, 0) under an unrotated, unscaled parent at (10, 0, 0) is
            // copied to (11, 0, 0), not to (1, 0, 0).
            object->GetTransform()->SetPositionAndRotation(original.GetTransform()->GetPosition(),
                                                           original.GetTransform()->GetRotation());
        }
        GameObject::Awaken(object);
    }
    return object;
}

namespace {

// Writes an entry that Builder::Build can read back, with children nested in it. Objects that came
// from a template are written out in full, without the template's name.
Json SaveObject(GameObject& object, SceneSaveContext& ctx) {
    Json entry = Json::object();
    entry["name"] = object.GetName();
    entry["tag"] = object.GetTag();
    entry["layer"] = object.GetLayer();
    // The object's own flag, not its state in the hierarchy, so a copy of an object under an
    // inactive parent can be active elsewhere.
    entry["active"] = object.ActiveSelf();
    const Transform& t = *object.GetTransform();
    reflect::SaveContext& base = ctx;
    entry["position"] = reflect::FieldCodec<Vector3>::Write(t.GetLocalPosition(), base);
    entry["rotation"] = reflect::FieldCodec<Quaternion>::Write(t.GetLocalRotation(), base);
    entry["scale"] = reflect::FieldCodec<Vector3>::Write(t.GetLocalScale(), base);
    Json components = Json::array();
    for (const auto& c : object.Components()) {
        const reflect::TypeInfo* type = c->GetTypeInfo();
        // The transform is already covered by position, rotation and scale. A component waiting
        // for destruction is left out, so the copy does not bring it back.
        if (c.get() == object.GetTransform() || c->IsDestroyRequested()) {
            continue;
        }
        if (type == nullptr) {
            Debug::LogFormat("{}: component {} is not registered and is not copied",
                             object.GetPath(), c->GetTypeName());
            continue;
        }
        ctx.current = &object;
        Json fields = type->WriteFields(static_cast<Component*>(c.get()), ctx);
        fields["type"] = type->name;
        // Written after the type's own fields, so these two keys win over fields of the same name.
        fields["enabled"] = c->IsEnabled();
        components.push_back(std::move(fields));
    }
    entry["components"] = std::move(components);
    Json children = Json::array();
    for (Transform* child : t.Children()) {
        children.push_back(SaveObject(*child->GetGameObject(), ctx));
    }
    entry["children"] = std::move(children);
    return entry;
}

} // namespace

Json SceneLoader::Save(GameObject& object) {
    SceneSaveContext ctx;
    // The root decides which references become paths; without it, each non-null one would be
    // written as a direct id.
    ctx.root = &object;
    return SaveObject(object, ctx);
}

// The next use of each template reads its file again; objects already built are not affected. Do
// not call this during a build, which still holds pointers into the cache.
void SceneLoader::ClearTemplateCache() {
    TemplateCache().clear();
}

} // namespace engine

/*
 * Turns a JSON document into figure data and answers lookups by name on the result. Text from
 * LoadFile passes through Parse and FromJson to a reader that works in one pass: bones, slots,
 * skins, then animations, because each section names things from earlier ones and stores them as
 * indices. The reader throws on the first fault; FromJson turns that into a null result and a
 * message, so a half-read figure never reaches the caller. The lookups are linear scans that the
 * reader also uses while filling the lists, to resolve names and refuse duplicates.
 */
#include "engine/figure/FigureData.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

// Reads our figure document. Any fault throws a FormatError naming where it is.
class FigureDataReader {
public:
    // Derives from std::runtime_error so that the single catch in FromJson handles it together
    // with the JSON library's own exceptions.
    struct FormatError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    std::shared_ptr<FigureData> Read(const json& doc) {
        auto data = std::make_shared<FigureData>();
        // The helpers write through this raw pointer while the local shared pointer owns the data.
        // If one of them throws, the partly filled object is freed during unwinding.
        d_ = data.get();
        if (!doc.is_object()) Fail("the document is not an object");
        d_->name_ = doc.value("figure", std::string());
        ReadBones(Member(doc, "bones", "the document"));
        ReadSlots(Member(doc, "slots", "the document"));
        // Added before any skin is read, so it exists even in a document without skins and stays
        // at the front, where ReadSkins looks for it.
        d_->skins_.emplace_back("default");
        if (doc.contains("skins")) ReadSkins(doc.at("skins"));
        if (doc.contains("animations")) ReadAnimations(doc.at("animations"));
        return data;
    }

    [[noreturn]] static void Fail(const std::string& what) { throw FormatError(what); }

private:
    FigureData* d_ = nullptr;

    // Returns a reference into the document, so the document must outlive its use. A member that
    // is present but null passes here and is left to the caller's type check.
    static const json& Member(const json& obj, const char* key, const std::string& where) {
        if (!obj.is_object() || !obj.contains(key)) Fail(where + " has no \"" + key + "\"");
        return obj.at(key);
    }
    static const json& Array(const json& v, const std::string& where) {
        if (!v.is_array()) Fail(where + " is not an array");
        return v;
    }
    // Only a missing key gives the default; a null or a string under the key is a fault. The
    // finite check comes after the conversion to float, so 1e300, a valid double, is refused as
    // infinite.
    static float Num(const json& obj, const char* key, float def, const std::string& where) {
        if (!obj.contains(key)) return def;
        const json& v = obj.at(key);
        if (!v.is_number()) Fail(where + ": \"" + key + "\" is not a number");
        float f = v.get<float>();
        if (!std::isfinite(f)) Fail(where + ": \"" + key + "\" is not finite");
        return f;
    }
    static float Num(const json& v, const std::string& where) {
        if (!v.is_number()) Fail(where + " is not a number");
        float f = v.get<float>();
        if (!std::isfinite(f)) Fail(where + " is not finite");
        return f;
    }
    static std::string Str(const json& v, const std::string& where) {
        if (!v.is_string()) Fail(where + " is not a string");
        return v.get<std::string>();
    }

    // Packs the digits into one number, eight bits a channel with red highest. "#ff8000" loses its
    // hash and becomes 0xff8000; having six digits, it is shifted to 0xff8000ff, which unpacks to
    // red 1, green about 0.5, blue 0 and alpha 1.
    static Color ParseColor(const json& v, const std::string& where) {
        std::string s = Str(v, where);
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        if (s.size() != 6 && s.size() != 8) Fail(where + ": colour \"" + s + "\" is not rrggbb or rrggbbaa");
        unsigned long value = 0;
        for (char ch : s) {
            int digit = ch >= '0' && ch <= '9'   ? ch - '0'
                        : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                        : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                 : -1;
            if (digit < 0) Fail(where + ": colour \"" + s + "\" has a non-hex digit");
            value = value * 16 + static_cast<unsigned long>(digit);
        }
        if (s.size() == 6) value = (value << 8) | 0xff;
        return {((value >> 24) & 0xff) / 255.0f, ((value >> 16) & 0xff) / 255.0f, ((value >> 8) & 0xff) / 255.0f,
                (value & 0xff) / 255.0f};
    }

    static Curve ParseCurve(const json& v, const std::string& where) {
        static const std::map<std::string, Ease> names = {
            {"linear", Ease::Linear},     {"in", Ease::InQuad},          {"out", Ease::OutQuad},
            {"inout", Ease::InOutQuad},   {"in3", Ease::InCubic},        {"out3", Ease::OutCubic},
            {"inout3", Ease::InOutCubic}, {"sine", Ease::InOutSine},     {"back", Ease::OutBack},
            {"inback", Ease::InBack},     {"bounce", Ease::OutBounce},   {"elastic", Ease::OutElastic},
        };
        std::string s = Str(v, where);
        Curve c;
        // Handled ahead of the table because stepping is a flag on the curve and not one of the
        // easing functions.
        if (s == "stepped") {
            c.stepped = true;
            return c;
        }
        auto it = names.find(s);
        if (it == names.end()) Fail(where + ": unknown curve \"" + s + "\"");
        c.ease = it->second;
        return c;
    }

    // Turns the lookup's -1 into a fault, so callers may use the result as an index without
    // checking it.
    int BoneIndex(const std::string& name, const std::string& where) const {
        int i = d_->FindBoneIndex(name);
        if (i < 0) Fail(where + ": unknown bone \"" + name + "\"");
        return i;
    }
    int SlotIndex(const std::string& name, const std::string& where) const {
        int i = d_->FindSlotIndex(name);
        if (i < 0) Fail(where + ": unknown slot \"" + name + "\"");
        return i;
    }

    void ReadBones(const json& arr) {
        Array(arr, "\"bones\"");
        for (size_t i = 0; i < arr.size(); ++i) {
            const json& b = arr[i];
            std::string where = "bone " + std::to_string(i);
            BoneData bd;
            bd.name = Str(Member(b, "name", where), where + " name");
            where = "bone \"" + bd.name + "\"";
            // Runs before the bone is appended, so the search sees only earlier bones. The parent
            // search below relies on the same thing: a bone can't be its own parent, and a
            // parent's index is always lower than its child's, which rules out cycles.
            if (d_->FindBoneIndex(bd.name) >= 0) Fail(where + " is defined twice");
            if (b.contains("parent") && !b.at("parent").is_null()) {
                std::string p = Str(b.at("parent"), where + " parent");
                bd.parent = d_->FindBoneIndex(p);
                if (bd.parent < 0) Fail(where + ": parent \"" + p + "\" is not defined before it");
            } else if (i != 0) {
                // Together with the search above this leaves exactly one root. A later bone must
                // name a parent, and the first one can't, since no bone is defined yet for the
                // name to match.
                Fail(where + " has no parent; only the first bone is the root");
            }
            bd.x = Num(b, "x", 0, where);
            bd.y = Num(b, "y", 0, where);
            bd.rotation = Num(b, "rot", 0, where);
            bd.scaleX = Num(b, "sx", 1, where);
            bd.scaleY = Num(b, "sy", 1, where);
            d_->bones_.push_back(std::move(bd));
        }
        if (d_->bones_.empty()) Fail("a figure needs at least one bone");
    }

    // Slots keep their document order, which is also the order in which a figure draws them: later
    // ones cover earlier ones. The attachment is kept as a name and not checked here, because the
    // skins that define attachments are read afterwards.
    void ReadSlots(const json& arr) {
        Array(arr, "\"slots\"");
        for (size_t i = 0; i < arr.size(); ++i) {
            const json& s = arr[i];
            std::string where = "slot " + std::to_string(i);
            SlotData sd;
            sd.name = Str(Member(s, "name", where), where + " name");
            where = "slot \"" + sd.name + "\"";
            if (d_->FindSlotIndex(sd.name) >= 0) Fail(where + " is defined twice");
            sd.bone = BoneIndex(Str(Member(s, "bone", where), where + " bone"), where);
            if (s.contains("attachment") && !s.at("attachment").is_null())
                sd.attachment = Str(s.at("attachment"), where + " attachment");
            if (s.contains("color")) sd.color = ParseColor(s.at("color"), where + " color");
            d_->slots_.push_back(std::move(sd));
        }
    }

    // A whole turn, drawn at the size it is shown; its fixed points start on the x axis.
    static std::vector<Arc> Ellipse(Vec2 c, float rx, float ry) { return {{c, {rx, 0}, {0, ry}, 0, 2 * kPi}}; }

    // Four quarter turns round the corners, counter-clockwise from the top right; a corner of
    // no radius is a sharp one.
    static std::vector<Arc> RoundedRect(Vec2 c, float w, float h, float r) {
        // A radius over half the shorter side would make the corners overlap. A 4 by 2 box with
        // radius 3 gets radius 1, which turns its short sides into half circles.
        r = std::clamp(r, 0.0f, std::min(w, h) / 2);
        const Vec2 corners[4] = {{c.x + w / 2 - r, c.y + h / 2 - r},
                                 {c.x - w / 2 + r, c.y + h / 2 - r},
                                 {c.x - w / 2 + r, c.y - h / 2 + r},
                                 {c.x + w / 2 - r, c.y - h / 2 + r}};
        std::vector<Arc> arcs;
        // Corner k starts at k quarter turns and sweeps one more, so each arc ends where the next
        // side begins. For k = 1, the top left, it runs from straight up to straight left.
        for (int k = 0; k < 4; ++k) arcs.push_back({corners[k], {r, 0}, {0, r}, static_cast<float>(k) * kPi / 2, kPi / 2});
        return arcs;
    }

    // Pairs up a flat list: [0, 0, 2, 0, 2, 1] gives (0, 0), (2, 0) and (2, 1). An empty list
    // passes here; the callers set their own minimum of points.
    static std::vector<Vec2> Points(const json& v, const std::string& where) {
        Array(v, where);
        if (v.size() % 2 != 0) Fail(where + " has an odd number of coordinates");
        std::vector<Vec2> pts;
        for (size_t i = 0; i + 1 < v.size(); i += 2) pts.push_back({Num(v[i], where), Num(v[i + 1], where)});
        return pts;
    }

    static std::vector<float> Numbers(const json& v, size_t count, const std::string& where) {
        Array(v, where);
        if (v.size() != count) Fail(where + " needs " + std::to_string(count) + " numbers");
        std::vector<float> out;
        for (auto& n : v) out.push_back(Num(n, where));
        return out;
    }

    // Reads the outline first, then rotation, then paint, since the later steps depend on the
    // points and on whether the shape is closed. The outline keys are tried in order and the first
    // one found wins: with both "poly" and "circle" present, the circle is ignored.
    Shape ReadShape(const json& s, const std::string& where) {
        if (!s.is_object()) Fail(where + " is not an object");
        Shape sh;
        if (s.contains("poly")) {
            sh.points = Points(s.at("poly"), where + " poly");
            if (sh.points.size() < 3) Fail(where + ": a polygon needs three points");
        } else if (s.contains("path")) {
            sh.points = Points(s.at("path"), where + " path");
            if (sh.points.size() < 2) Fail(where + ": a path needs two points");
            sh.closed = false;
            sh.filled = false;
        } else if (s.contains("circle")) {
            auto n = Numbers(s.at("circle"), 3, where + " circle");
            sh.arcs = Ellipse({n[0], n[1]}, n[2], n[2]);
        } else if (s.contains("ellipse")) {
            auto n = Numbers(s.at("ellipse"), 4, where + " ellipse");
            sh.arcs = Ellipse({n[0], n[1]}, n[2], n[3]);
        } else if (s.contains("rrect")) {
            auto n = Numbers(s.at("rrect"), 5, where + " rrect");
            sh.arcs = RoundedRect({n[0], n[1]}, n[2], n[3], n[4]);
        } else {
            Fail(where + " is none of poly, path, circle, ellipse, rrect");
        }
        // Curved shapes get fixed points too, and they must exist before the rotation below, which
        // averages the points to find its centre.
        if (!sh.arcs.empty()) sh.points = Shape::FixedOutline(sh.arcs, 24, 4);
        if (s.contains("rot")) {
            // Rotation of the shape about its first point's centroid: handy for tilted ovals.
            float deg = Num(s, "rot", 0, where);
            Vec2 c{};
            for (auto& p : sh.points) c += p;
            c = c / static_cast<float>(sh.points.size());
            // The right-hand matrix acts first: the centre moves to the origin, the shape turns,
            // and the centre moves back. For a square from (0, 0) to (2, 2) the centre is (1, 1),
            // so half a turn takes (0, 0) to (2, 2).
            sh.Transform(Affine::TRS(c, deg, {1, 1}) * Affine::TRS(-c, 0, {1, 1}));
        }
        // Null switches filling off. A colour only sets the fill colour, so giving one to an open
        // path does not make it filled.
        if (s.contains("fill")) {
            if (s.at("fill").is_null()) sh.filled = false;
            else sh.fill = ParseColor(s.at("fill"), where + " fill");
        } else if (!sh.closed) {
            sh.filled = false;
        }
        if (s.contains("line")) sh.outline = ParseColor(s.at("line"), where + " line");
        // An open path has no fill to show, so without "w" it still gets a thin line, while a
        // closed shape gets no outline unless it asks for one.
        sh.outlineWidth = Num(s, "w", sh.closed ? 0.0f : 0.06f, where);
        if (sh.outlineWidth < 0) Fail(where + ": negative outline width");
        return sh;
    }

    void ReadSkins(const json& arr) {
        Array(arr, "\"skins\"");
        for (size_t i = 0; i < arr.size(); ++i) {
            const json& sk = arr[i];
            std::string where = "skin " + std::to_string(i);
            std::string name = Str(Member(sk, "name", where), where + " name");
            where = "skin \"" + name + "\"";
            Skin* skin = nullptr;
            // The default skin already exists, so an entry of that name adds to it, and several
            // such entries accumulate. A repeat of another name is a fault.
            if (name == "default") {
                skin = &d_->skins_.front();
            } else {
                if (d_->FindSkin(name)) Fail(where + " is defined twice");
                d_->skins_.emplace_back(name);
                // Taken after the append, so growth of the container can't leave the pointer
                // stale. It is used only within this pass of the loop.
                skin = &d_->skins_.back();
            }
            const json& atts = Array(Member(sk, "attachments", where), where + " attachments");
            for (size_t j = 0; j < atts.size(); ++j) {
                const json& a = atts[j];
                std::string aw = where + " attachment " + std::to_string(j);
                int slot = SlotIndex(Str(Member(a, "slot", aw), aw + " slot"), aw);
                auto att = std::make_shared<Attachment>();
                att->name = Str(Member(a, "name", aw), aw + " name");
                // The placement is worked into the shapes as they are loaded, after each shape's
                // own rotation. Drawing then needs only the bone's matrix, and the attachment
                // keeps no position of its own.
                Affine place = Affine::TRS({Num(a, "x", 0, aw), Num(a, "y", 0, aw)}, Num(a, "rot", 0, aw),
                                           {Num(a, "sx", 1, aw), Num(a, "sy", 1, aw)});
                const json& shapes = Array(Member(a, "shapes", aw), aw + " shapes");
                for (size_t k = 0; k < shapes.size(); ++k) {
                    Shape sh = ReadShape(shapes[k], aw + " shape " + std::to_string(k));
                    sh.Transform(place);
                    att->shapes.push_back(std::move(sh));
                }
                // Copied out because the order in which arguments are evaluated is unspecified:
                // reading att->name in the same call that moves att could reach through an emptied
                // pointer.
                std::string attName = att->name;
                skin->SetAttachment(slot, attName, std::move(att));
            }
        }
    }

    // Equal times are allowed, so a value can jump at one instant. The end has a small tolerance
    // for rounding: with duration 1, a key at 1.00005 passes and one at 1.001 fails. An empty list
    // passes.
    template <class K>
    static void CheckOrder(const std::vector<K>& keys, float duration, const std::string& where) {
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i].time < 0 || keys[i].time > duration + 1e-4f) Fail(where + ": a key lies outside the animation");
            if (i > 0 && keys[i].time < keys[i - 1].time) Fail(where + ": keys are not in time order");
        }
    }

    // The index is where the curve stands after the key's values: 2 in [time, degrees, curve], 3
    // in [time, x, y, curve]. A shorter key gets a default Curve.
    static Curve OptionalCurve(const json& key, size_t index, const std::string& where) {
        return key.size() > index ? ParseCurve(key[index], where) : Curve{};
    }

    void ReadAnimations(const json& arr) {
        Array(arr, "\"animations\"");
        for (size_t i = 0; i < arr.size(); ++i) {
            const json& an = arr[i];
            std::string where = "animation " + std::to_string(i);
            Animation anim;
            anim.name = Str(Member(an, "name", where), where + " name");
            where = "animation \"" + anim.name + "\"";
            // The animation is appended only at the end of the loop body, so this search can't
            // find the one being read.
            if (d_->FindAnimation(anim.name)) Fail(where + " is defined twice");
            anim.duration = Num(Member(an, "duration", where), where + " duration");
            // Zero is accepted, for an animation that is a single pose; its keys must then lie at
            // time 0, give or take the tolerance in CheckOrder.
            if (anim.duration < 0) Fail(where + ": negative duration");
            if (an.contains("bones")) {
                for (auto& bt : Array(an.at("bones"), where + " bones")) {
                    std::string bw = where + " bone";
                    BoneTimeline tl;
                    tl.bone = BoneIndex(Str(Member(bt, "bone", bw), bw), where);
                    bw = where + " bone \"" + d_->bones_[static_cast<size_t>(tl.bone)].name + "\"";
                    if (bt.contains("rotate"))
                        for (auto& k : Array(bt.at("rotate"), bw + " rotate")) {
                            if (!k.is_array() || k.size() < 2) Fail(bw + ": a rotate key is [time, degrees, curve?]");
                            tl.rotate.push_back({Num(k[0], bw), Num(k[1], bw), OptionalCurve(k, 2, bw)});
                        }
                    // Translate and scale keys have the same layout, so one loop reads both and
                    // only the target list differs.
                    for (const char* kind : {"translate", "scale"}) {
                        if (!bt.contains(kind)) continue;
                        auto& out = std::string(kind) == "translate" ? tl.translate : tl.scale;
                        for (auto& k : Array(bt.at(kind), bw + " " + kind)) {
                            if (!k.is_array() || k.size() < 3) Fail(bw + ": a " + kind + " key is [time, x, y, curve?]");
                            out.push_back({Num(k[0], bw), {Num(k[1], bw), Num(k[2], bw)}, OptionalCurve(k, 3, bw)});
                        }
                    }
                    CheckOrder(tl.rotate, anim.duration, bw);
                    CheckOrder(tl.translate, anim.duration, bw);
                    CheckOrder(tl.scale, anim.duration, bw);
                    anim.bones.push_back(std::move(tl));
                }
            }
            if (an.contains("slots")) {
                for (auto& st : Array(an.at("slots"), where + " slots")) {
                    std::string sw = where + " slot";
                    SlotTimeline tl;
                    tl.slot = SlotIndex(Str(Member(st, "slot", sw), sw), where);
                    sw = where + " slot \"" + d_->slots_[static_cast<size_t>(tl.slot)].name + "\"";
                    if (st.contains("attachment"))
                        for (auto& k : Array(st.at("attachment"), sw + " attachment")) {
                            if (!k.is_array() || k.size() != 2) Fail(sw + ": an attachment key is [time, name or null]");
                            // A null name is stored as an empty string, so both spellings in the
                            // document give the same key.
                            tl.attachment.push_back({Num(k[0], sw), k[1].is_null() ? std::string() : Str(k[1], sw)});
                        }
                    if (st.contains("color"))
                        for (auto& k : Array(st.at("color"), sw + " color")) {
                            if (!k.is_array() || k.size() < 2) Fail(sw + ": a colour key is [time, colour, curve?]");
                            tl.color.push_back({Num(k[0], sw), ParseColor(k[1], sw), OptionalCurve(k, 2, sw)});
                        }
                    CheckOrder(tl.attachment, anim.duration, sw);
                    CheckOrder(tl.color, anim.duration, sw);
                    anim.slots.push_back(std::move(tl));
                }
            }
            if (an.contains("events")) {
                for (auto& e : Array(an.at("events"), where + " events")) {
                    if (!e.is_array() || e.size() != 2) Fail(where + ": an event is [time, name]");
                    anim.events.push_back({Num(e[0], where), Str(e[1], where + " event name")});
                }
                // Events may be listed in any order, unlike timeline keys. The stable sort keeps
                // the document's order at equal times: b at 0.5, a at 0.2, c at 0.5 becomes a, b,
                // c. After it, CheckOrder can fail only for a time outside the animation.
                std::stable_sort(anim.events.begin(), anim.events.end(),
                                 [](const EventKey& a, const EventKey& b) { return a.time < b.time; });
                CheckOrder(anim.events, anim.duration, where + " events");
            }
            d_->animations_.push_back(std::move(anim));
        }
    }
};

// Also catches the JSON library's exceptions, such as the one for a "figure" value that is not a
// string. The error text is left untouched on success, so test the returned pointer, not the
// string.
std::shared_ptr<FigureData> FigureData::FromJson(const json& doc, std::string* error) {
    try {
        return FigureDataReader().Read(doc);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

std::shared_ptr<FigureData> FigureData::Parse(std::string_view text, std::string* error) {
    // The last argument turns parse exceptions off; bad syntax gives a discarded value, which is
    // tested next.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        if (error) *error = "not a JSON document";
        return nullptr;
    }
    return FromJson(doc, error);
}

std::shared_ptr<FigureData> FigureData::LoadFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return nullptr;
    }
    std::ostringstream ss;
    // An empty file puts nothing in the stream, and the parser then reports it as not a JSON
    // document.
    ss << in.rdbuf();
    return Parse(ss.str(), error);
}

std::vector<std::string> FigureData::SkinNames() const {
    std::vector<std::string> out;
    for (auto& s : skins_) out.push_back(s.name());
    return out;
}

// Matches the text anywhere in the name and is case-sensitive. An empty part is found in every
// name, so it counts all skins.
int FigureData::CountSkinsContaining(std::string_view part) const {
    return static_cast<int>(std::count_if(skins_.begin(), skins_.end(),
                                          [&](const Skin& s) { return s.name().find(part) != std::string::npos; }));
}

// The pointer refers to a skin held by this data, so it must not be used after the data is gone.
const Skin* FigureData::FindSkin(std::string_view name) const {
    for (auto& s : skins_)
        if (s.name() == name) return &s;
    return nullptr;
}

const Animation* FigureData::FindAnimation(std::string_view name) const {
    for (auto& a : animations_)
        if (a.name == name) return &a;
    return nullptr;
}

// An unknown animation gives 0, just like a known one without events; use FindAnimation to tell
// them apart.
int FigureData::EventCount(std::string_view animation) const {
    const Animation* a = FindAnimation(animation);
    return a ? a->EventCount() : 0;
}

// The first match wins, but the reader refuses duplicate names, so there is at most one. While
// bones are being read, only those already appended are found.
int FigureData::FindBoneIndex(std::string_view name) const {
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == name) return static_cast<int>(i);
    return -1;
}

int FigureData::FindSlotIndex(std::string_view name) const {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace engine

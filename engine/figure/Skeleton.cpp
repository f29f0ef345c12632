/*
 * Holds the changing pose of one figure on top of its shared data. The constructor links each bone
 * and slot to its entry there, then sets the setup pose and computes the world matrices. Later
 * changes to bone values show in the world matrices only after UpdateWorldTransform. The data is
 * not owned and must outlive the skeleton.
 */
#include "engine/figure/Skeleton.h"

#include "engine/figure/FigureData.h"

namespace engine {

const std::string& Bone::name() const {
    static const std::string none;
    return data ? data->name : none;
}

Skeleton::Skeleton(const FigureData* data) : data_(data) {
    // Without data the bone and slot lists stay empty, so the loops in the other methods have
    // nothing to do.
    if (!data_) return;
    bones_.resize(data_->bones().size());
    for (size_t i = 0; i < bones_.size(); ++i) {
        bones_[i].data = &data_->bones()[i];
        bones_[i].index = static_cast<int>(i);
        bones_[i].parent = data_->bones()[i].parent;
    }
    slots_.resize(data_->slots().size());
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].data = &data_->slots()[i];
        slots_[i].index = static_cast<int>(i);
    }
    SetToSetupPose();
    UpdateWorldTransform();
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (size_t i = 0; i < bones_.size(); ++i) ResetBone(static_cast<int>(i));
}

void Skeleton::SetSlotsToSetupPose() {
    for (size_t i = 0; i < slots_.size(); ++i) ResetSlot(static_cast<int>(i));
}

void Skeleton::ResetBone(int index) {
    Bone& b = bones_[static_cast<size_t>(index)];
    b.x = b.data->x;
    b.y = b.data->y;
    b.rotation = b.data->rotation;
    b.scaleX = b.data->scaleX;
    b.scaleY = b.data->scaleY;
}

void Skeleton::ResetSlot(int index) {
    Slot& s = slots_[static_cast<size_t>(index)];
    s.color = s.data->color;
    SetSlotAttachment(index, s.data->attachment);
}

// The current skin wins and the default skin fills its gaps, so a skin needs to hold only what it
// changes. An empty name means the slot shows nothing.
const Attachment* Skeleton::Resolve(int slot, const std::string& name) const {
    if (name.empty() || !data_) return nullptr;
    if (const Attachment* a = skin_.GetAttachment(slot, name)) return a;
    return data_->defaultSkin().GetAttachment(slot, name);
}

void Skeleton::SetSlotAttachment(int slot, const std::string& attachmentName) {
    Slot& s = slots_[static_cast<size_t>(slot)];
    // Skipping the lookup for an unchanged name is correct only because SetSkin resolves every
    // slot again when the skin changes.
    if (s.resolved_ && s.attachmentName == attachmentName) return;
    if (s.attachmentName != attachmentName) s.attachmentName = attachmentName;
    s.attachment = Resolve(slot, s.attachmentName);
    s.resolved_ = true;
}

void Skeleton::SetSkin(const Skin& skin) {
    skin_ = skin;
    // Slots keep their attachment names; only what those names stand for changes with the skin.
    for (auto& s : slots_) {
        s.attachment = Resolve(s.index, s.attachmentName);
        s.resolved_ = true;
    }
}

bool Skeleton::SetSkin(std::string_view name) {
    if (!data_) return false;
    const Skin* s = data_->FindSkin(name);
    if (!s) return false;
    SetSkin(*s);
    return true;
}

Bone* Skeleton::FindBone(std::string_view name) {
    for (auto& b : bones_)
        if (b.data->name == name) return &b;
    return nullptr;
}
const Bone* Skeleton::FindBone(std::string_view name) const {
    return const_cast<Skeleton*>(this)->FindBone(name);
}

Slot* Skeleton::FindSlot(std::string_view name) {
    for (auto& s : slots_)
        if (s.data->name == name) return &s;
    return nullptr;
}

void Skeleton::RememberShownPose() {
    shownPose.resize(bones_.size());
    // Stores the local values, not the world matrices, at the same index as the bone.
    for (size_t i = 0; i < bones_.size(); ++i) {
        const Bone& b = bones_[i];
        shownPose[i] = {b.x, b.y, b.rotation, b.scaleX, b.scaleY};
    }
}

void Skeleton::UpdateWorldTransform() {
    const Affine rootScale{scaleX, 0, 0, scaleY, 0, 0};
    for (auto& b : bones_) {
        b.turn.For(b.rotation);
        Affine local = Affine::TRS({b.x, b.y}, b.turn.cs, b.turn.sn, {b.scaleX, b.scaleY});
        // One forward pass is enough because a parent has a lower index than its child, so its
        // world matrix is already new. Bones without a parent take the skeleton's own scale:
        // scaleX = -1 mirrors the whole figure.
        const Affine& parent = b.parent >= 0 ? bones_[static_cast<size_t>(b.parent)].world : rootScale;
        b.world = parent * local;
    }
}

}  // namespace engine

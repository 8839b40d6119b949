/*
 * Opens and closes a pop-up list of options and keeps the chosen index in step with the caption.
 * Show builds two objects under the outermost canvas, a clear full-canvas blocker and then the
 * list with its rows; list_ doubles as the open state. A click on a row hides the list and then
 * sets the value, while a click on the blocker only hides it. Changes of value through the setters
 * are clamped to the options and refresh the caption, and setValue also notifies when the
 * effective value differs.
 */
#include "platform/ui/dropdown.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace platform {

namespace {
const Register<Dropdown> dropdownType("Dropdown", [](TypeBuilder<Dropdown>& t) { Dropdown::Describe(t); });

// Climbs to the top of the hierarchy and overwrites the result at each canvas it meets, so with
// nested canvases the outermost wins. Null when there is none.
Canvas* rootCanvas(const Component& c) {
    Canvas* found = nullptr;
    for (Transform* t = &c.transform(); t; t = t->parent())
        if (auto* cv = t->gameObject().GetComponent<Canvas>()) found = cv;
    return found;
}

RectTransform* addRect(GameObject& go, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 pos, Vector2 size) {
    auto* rt = go.AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

// The list and its rows take the dropdown's own sprite, so they share its shape.
Image* addLook(GameObject& go, const Image* like, const Color& color) {
    auto* img = go.AddComponent<Image>();
    img->color = color;
    if (like && like->sprite) {
        img->sprite = like->sprite;
        img->type = like->type;
        img->border = like->border;
    }
    return img;
}

// An empty reference is skipped, and the reference is cleared at once, so expanded() turns false
// without waiting for the destruction.
void hideAndDestroy(Ref<GameObject>& r) {
    if (GameObject* go = r.get()) {
        go->SetActive(false);  // gone from view and from hits at once; removed at the end of the frame
        Destroy(go);
    }
    r.reset();
}
}  // namespace

void Dropdown::Describe(TypeBuilder<Dropdown>& t) {
    t.base<Selectable>();
    t.field("options", &Dropdown::options);
    t.field("captionText", &Dropdown::captionText);
    t.field("itemHeight", &Dropdown::itemHeight);
    t.field("itemFontSize", &Dropdown::itemFontSize);
    t.field("listColor", &Dropdown::listColor);
    t.field("itemColor", &Dropdown::itemColor);
    t.field("selectedItemColor", &Dropdown::selectedItemColor);
    t.field("itemTextColor", &Dropdown::itemTextColor);
    // Bound to the raw member, so a described value passes through neither the clamp nor the
    // notification; value() clamps on reading for that reason.
    t.field("value", &Dropdown::value_);
    t.field("onValueChanged", &Dropdown::onValueChanged);
}

// The options are public and can shrink after a choice, so the stored index is clamped on each
// read: a stored 5 with three options reads as 2.
int Dropdown::value() const {
    if (options.empty()) return 0;
    return std::clamp(value_, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValueWithoutNotify(int v) {
    value_ = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    RefreshShownValue();
}

// Compares effective values: with three options and 2 chosen, setValue(9) stores 2 and stays
// silent. The caption is already up to date when listeners run.
void Dropdown::setValue(int v) {
    int before = value();
    SetValueWithoutNotify(v);
    if (value_ != before) onValueChanged.Invoke(*this, value_);
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

// Leaves the caption alone; after filling an empty dropdown, RefreshShownValue is needed to show
// the first option.
void Dropdown::AddOptions(const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
}

void Dropdown::RefreshShownValue() {
    if (Text* t = captionText.get()) t->text = options.empty() ? std::string() : options[static_cast<size_t>(value())];
}

// The list and blocker hang under the canvas, not under this object, so they have to be closed
// explicitly here.
void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

void Dropdown::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    if (expanded()) Hide(); else Show();
}

// Does nothing when already open, without options, or without a canvas and the rects needed to
// place the list.
void Dropdown::Show() {
    if (expanded() || options.empty()) return;
    Canvas* canvas = rootCanvas(*this);
    RectTransform* self = GetComponent<RectTransform>();
    RectTransform* canvasRect = canvas ? canvas->GetComponent<RectTransform>() : nullptr;
    if (!canvas || !self || !canvasRect) return;
    Scene& scene = gameObject().scene();
    Transform* root = &canvas->transform();

    // Created before the list so that it is the earlier sibling and lies beneath it.
    GameObject* blocker = scene.CreateGameObject("Blocker", root);
    addRect(*blocker, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    // Invisible, but needed: routing starts from a graphic that is hit, so without an image the
    // blocker would get no clicks.
    blocker->AddComponent<Image>()->color = Color::clear();
    blocker->AddComponent<DropdownBlocker>()->owner = Ref<Dropdown>(this);
    blocker_ = Ref<GameObject>(blocker);

    // The list hangs below the dropdown, in the canvas's units.
    Vector3 corners[4];
    self->GetWorldCorners(corners);
    Vector2 topLeft;
    canvasRect->ScreenToLocal({corners[0].x, corners[0].y}, topLeft);
    const float rowH = itemHeight > 0 ? itemHeight : self->rect().height;
    const float width = self->rect().width;
    const int n = static_cast<int>(options.size());
    GameObject* list = scene.CreateGameObject("Dropdown List", root);
    // The pivot {0, 1} makes the given point the list's top-left corner. Four rows of 30 units
    // give a height of 120.
    addRect(*list, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, topLeft, {width, rowH * static_cast<float>(n)});
    const Image* look = GetComponent<Image>();
    addLook(*list, look, listColor);
    list_ = Ref<GameObject>(list);

    for (int i = 0; i < n; ++i) {
        GameObject* item = scene.CreateGameObject("Item " + std::to_string(i) + ": " + options[static_cast<size_t>(i)], &list->transform());
        // Rows are stacked downward from the list's top edge: with 30-unit rows, row 2 starts at
        // -60 and is 28 high, which leaves a gap of 2 before the next.
        addRect(*item, {0, 1}, {1, 1}, {0.5f, 1}, {0, -rowH * static_cast<float>(i)}, {-2, rowH - 2});
        const Color rowColor = i == value() ? selectedItemColor : itemColor;
        Image* row = addLook(*item, look, rowColor);
        auto* di = item->AddComponent<DropdownItem>();
        di->owner = Ref<Dropdown>(this);
        di->index = i;
        di->image = Ref<Image>(row);
        di->normalColor = rowColor;
        // Moves each channel 18% of the way to white, so 0.25 becomes 0.385.
        di->hoverColor = Color::Lerp(rowColor, Color::white(), 0.18f);
        GameObject* label = scene.CreateGameObject("Label", &item->transform());
        addRect(*label, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-12, 0});
        auto* text = label->AddComponent<Text>();
        text->text = options[static_cast<size_t>(i)];
        text->fontSize = itemFontSize;
        text->color = itemTextColor;
        text->alignment = TextAnchor::MiddleLeft;
    }
}

void Dropdown::Hide() {
    hideAndDestroy(list_);
    hideAndDestroy(blocker_);
}

void DropdownItem::OnPointerEnter(const PointerEventData&) {
    if (Image* img = image.get()) img->color = hoverColor;
}

void DropdownItem::OnPointerExit(const PointerEventData&) {
    if (Image* img = image.get()) img->color = normalColor;
}

// Closes first, so listeners of onValueChanged find the dropdown collapsed and may open it again.
// Reading index after Hide works because destruction waits until the end of the frame.
void DropdownItem::OnPointerClick(const PointerEventData&) {
    Dropdown* d = owner.get();
    if (!d) return;
    d->Hide();
    d->setValue(index);
}

void DropdownBlocker::OnPointerClick(const PointerEventData&) {
    if (Dropdown* d = owner.get()) d->Hide();
}

}  // namespace platform

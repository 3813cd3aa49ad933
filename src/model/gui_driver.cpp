/*
 * Keeps, for each parameter index, the displayers bound to it and runs value transfers through
 * them. A transfer walks the parameter list, finds the element of each index and calls its
 * registered displayers one by one. The registration lists can change during these calls, so the
 * walk works on a copy and checks it against the live list.
 */
#include "model/gui_driver.h"

#include <algorithm>

#include "common/exceptions.h"
#include "model/displayer.h"

namespace kt2 {

void TGUIDisplayersList::Add(TGUIDisplayer* displayer) {
    if (displayer == nullptr || Contains(displayer))
        return;
    Items_.push_back(displayer);
}

// Compares addresses only and ignores a displayer that is not registered, so removing twice does
// no harm.
void TGUIDisplayersList::Remove(const TGUIDisplayer* displayer) {
    auto it = std::find(Items_.begin(), Items_.end(), displayer);
    if (it != Items_.end())
        Items_.erase(it);
}

bool TGUIDisplayersList::Contains(const TGUIDisplayer* displayer) const {
    return std::find(Items_.begin(), Items_.end(), displayer) != Items_.end();
}

TDriverElementGUI::~TDriverElementGUI() {
    // Clears the back pointers so that a displayer living longer than this element does not keep a
    // dangling one.
    for (TGUIDisplayer* displayer : Displayers_)
        displayer->GUIElement_ = nullptr;
}

void TCustomDriverGUI::DoFill() {
    for (int32_t index = 0; index < kParametersCount; ++index)
        SetDriverElement<TDriverElementGUI>(index);
}

template <class Call>
void TCustomDriverGUI::ForEachDisplayer(const TParametersList& list, Call call) const {
    // Declared outside the loop so its capacity is reused from one parameter to the next.
    std::vector<TGUIDisplayer*> snapshot;
    for (const TIndexedParameter* parameter : list) {
        const TDriverElementGUI* element = ReturnDriverElement(*parameter);
        if (element == nullptr || element->Displayers().Count() == 0)
            continue;
        // A callback may free displayers (a page closing): call only those still registered.
        snapshot.assign(element->Displayers().begin(), element->Displayers().end());
        for (TGUIDisplayer* displayer : snapshot) {
            // With A and B registered, if A's callback unregisters B, the copy still holds B but
            // this test skips it. The test compares the pointer without dereferencing it. A
            // displayer added by a callback is not in the copy and waits for the next transfer.
            if (element->Displayers().Contains(displayer))
                call(*displayer);
        }
    }
}

void TCustomDriverGUI::GetValuesFromControls(const TParametersList& list) const {
    ForEachDisplayer(list, [](TGUIDisplayer& displayer) { displayer.GetValueFromControl(); });
}

void TCustomDriverGUI::GetValuesFromControls(const TParametersList* list) const {
    // Tested before the dereference, because the other overload takes a reference and cannot
    // detect null.
    if (list == nullptr)
        throw EArgumentError("TCustomDriverGUI.GetValuesFromControls");
    GetValuesFromControls(*list);
}

void TCustomDriverGUI::SetValuesIntoControls(const TParametersList& list) const {
    ForEachDisplayer(list, [](TGUIDisplayer& displayer) { displayer.SetValueIntoControl(); });
}

void TCustomDriverGUI::SetValuesIntoControls(const TParametersList* list) const {
    if (list == nullptr)
        throw EArgumentError("TCustomDriverGUI.SetValuesIntoControls");
    SetValuesIntoControls(*list);
}

}  // namespace kt2

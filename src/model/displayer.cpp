/*
 * Ties a storage element to a page control through two optional callbacks, while the GUI element
 * keeps a list of its displayers. Construction validates, binds and then registers; destruction
 * unregisters.
 */
#include "model/displayer.h"

#include "common/exceptions.h"
#include "common/format.h"

namespace kt2 {

TGUIDisplayer::TGUIDisplayer(TDriverElementGUI* guiElement, TDriverElementStorage* storageElement,
                             const TGUIDisplayerClass& cls)
    : Class_(&cls) {
    if (guiElement == nullptr || storageElement == nullptr)
        throw Exception(Format("TGUIDisplayer.Create. Ошибочные входные данные. Класс %s.", {cls.Name}));
    // Binding comes before registration: if it throws, the destructor does not run, and the GUI
    // element must not be left with a pointer to a dead object.
    SetDriverElementStorage(storageElement);
    GUIElement_ = guiElement;
    GUIElement_->Displayers_.Add(this);
}

TGUIDisplayer::~TGUIDisplayer() {
    // Null here means the GUI element was freed first, so there is no list to leave.
    if (GUIElement_ != nullptr)
        GUIElement_->Displayers_.Remove(this);
}

void TGUIDisplayer::SetDriverElementStorage(TDriverElementStorage* element) {
    if (element == nullptr)
        throw EArgumentError("TGUIDisplayer.SetDriverElementStorage");
    if (!Class_->AcceptsStorage(*element))
        throw Exception(Format("TGUIDisplayer.SetDriverElementStorage. Ожидается объект класса %s вместо %s.",
                               {Class_->StorageClassName, element->ClassName()}));
    // Reached only after both checks, so a rejected element leaves the previous binding in place.
    StorageElement_ = element;
}

// The callback runs from a copy: it may free its own displayer (a page closing itself).
void TGUIDisplayer::GetValueFromControl() {
    if (!OnGetValueFromControl_)
        return;
    TCallback callback = OnGetValueFromControl_;
    callback(*this);
}

void TGUIDisplayer::SetValueIntoControl() {
    if (!OnSetValueIntoControl_)
        return;
    TCallback callback = OnSetValueIntoControl_;
    callback(*this);
}

TGUIDisplayersFactory::~TGUIDisplayersFactory() {
    // Newest first, so the lists of the GUI elements shrink from their ends.
    while (!Displayers_.empty())
        Displayers_.pop_back();
}

}  // namespace kt2

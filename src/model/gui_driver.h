#pragma once
// The GUI driver: per parameter index, the displayers currently bound to it on open pages.

#include <cstddef>
#include <vector>

#include "model/driver.h"
#include "model/parameters_list.h"

namespace kt2 {

class TGUIDisplayer;

// Displayers in registration order, without duplicates; never owns them.
class TGUIDisplayersList {
public:
    // nullptr or a displayer already present: nothing is added.
    void Add(TGUIDisplayer* displayer);
    void Remove(const TGUIDisplayer* displayer);
    bool Contains(const TGUIDisplayer* displayer) const;
    int Count() const { return static_cast<int>(Items_.size()); }
    TGUIDisplayer* Items(int position) const { return Items_.at(static_cast<size_t>(position)); }
    auto begin() const { return Items_.begin(); }
    auto end() const { return Items_.end(); }

private:
    std::vector<TGUIDisplayer*> Items_;
};

class TDriverElementGUI : public TDriverElement {
public:
    using TDriverElement::TDriverElement;
    // Displayers still registered are detached: they outlive the element harmlessly.
    ~TDriverElementGUI() override;
    const char* ClassName() const override { return "TDriverElementGUI"; }

    const TGUIDisplayersList& Displayers() const { return Displayers_; }

private:
    friend class TGUIDisplayer;
    TGUIDisplayersList Displayers_;
};

class TCustomDriverGUI : public TDriverOfKind<TDriverElementGUI, TExternalFilledDriver> {
public:
    using TDriverOfKind::TDriverOfKind;
    const char* ClassName() const override { return "TCustomDriverGUI"; }
    const char* ElementClassName() const override { return "TDriverElementGUI"; }

    // For each parameter in list order, each of its displayers in registration order: the displayer's
    // OnGetValueFromControl (control -> edit storage), when set. A displayer freed by an earlier
    // callback is not called. A null list raises
    // "TCustomDriverGUI.GetValuesFromControls. Ошибочные входные данные.".
    void GetValuesFromControls(const TParametersList& list) const;
    void GetValuesFromControls(const TParametersList* list) const;
    // The same with OnSetValueIntoControl (storage -> control);
    // "TCustomDriverGUI.SetValuesIntoControls. Ошибочные входные данные." for a null list.
    void SetValuesIntoControls(const TParametersList& list) const;
    void SetValuesIntoControls(const TParametersList* list) const;

protected:
    // One element with an empty displayer list per index.
    void DoFill() override;

private:
    template <class Call>
    void ForEachDisplayer(const TParametersList& list, Call call) const;
};

class TDriverGUI : public TCustomDriverGUI {
public:
    using TCustomDriverGUI::TCustomDriverGUI;
    const char* ClassName() const override { return "TDriverGUI"; }
};

}  // namespace kt2

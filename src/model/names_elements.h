#pragma once
// Name elements of the names driver: each gives the display name of one parameter index.
// Family members (lim/norm, up/down, power maximums) share the texts held by the element at the
// end of their host chain.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/indexed_parameter.h"

namespace kt2 {

// A text of a name element: either a view of text that outlives the element (the generated names
// tables) or a copy of its own.
class TNameText {
public:
    TNameText() = default;
    TNameText(std::string_view text) { Assign(text); }
    TNameText(const char* text) : TNameText(std::string_view(text)) {}
    TNameText(const std::string& text) : TNameText(std::string_view(text)) {}
    // Text of static storage duration: kept as a view, not copied.
    static TNameText Static(std::string_view text) {
        TNameText result;
        result.Data_ = text.data();
        result.Size_ = text.size();
        return result;
    }
    TNameText(const TNameText& other) { *this = other; }
    TNameText& operator=(const TNameText& other);
    TNameText(TNameText&& other) noexcept { Swap(other); }
    TNameText& operator=(TNameText&& other) noexcept {
        Swap(other);
        return *this;
    }
    ~TNameText() { Release(); }

    std::string_view View() const { return {Data_, Size_}; }

private:
    void Assign(std::string_view text);
    void Release();
    void Swap(TNameText& other) noexcept;

    const char* Data_ = "";
    std::size_t Size_ : 63 = 0;
    bool Owned_ : 1 = false;
};

class TDriverElementNames : public TDriverElement {
public:
    using TDriverElement::TDriverElement;
    const char* ClassName() const override { return "TDriverElementNames"; }
    // The display name, with the indexed-string markup as stored.
    virtual std::string GetName() const = 0;
};

class TElementNameSimple : public TDriverElementNames {
public:
    using TDriverElementNames::TDriverElementNames;
    const char* ClassName() const override { return "TElementNameSimple"; }
    std::string GetName() const override { return std::string(Text_.View()); }

    std::string_view Text() const { return Text_.View(); }
    void SetText(TNameText text) { Text_ = std::move(text); }

private:
    TNameText Text_;
};

// "<Union>.<Text>"
class TElementNameWithUnion : public TDriverElementNames {
public:
    using TDriverElementNames::TDriverElementNames;
    const char* ClassName() const override { return "TElementNameWithUnion"; }
    std::string GetName() const override;

    std::string_view Union() const { return Union_.View(); }
    std::string_view Text() const { return Text_.View(); }
    void SetUnion(TNameText text) { Union_ = std::move(text); }
    void SetText(TNameText text) { Text_ = std::move(text); }

private:
    TNameText Union_;
    TNameText Text_;
};

// "<Channel>.<Table>.<IECName>.<Attribute>"; IECName alone names the transmitted value.
class TElementNameIEC : public TDriverElementNames {
public:
    using TDriverElementNames::TDriverElementNames;
    const char* ClassName() const override { return "TElementNameIEC"; }
    std::string GetName() const override;

    std::string_view Channel() const { return Channel_.View(); }
    std::string_view Table() const { return Table_.View(); }
    std::string_view IECName() const { return IECName_.View(); }
    std::string_view Attribute() const { return Attribute_.View(); }
    void SetChannel(TNameText text) { Channel_ = std::move(text); }
    void SetTable(TNameText text) { Table_ = std::move(text); }
    void SetIECName(TNameText text) { IECName_ = std::move(text); }
    void SetAttribute(TNameText text) { Attribute_ = std::move(text); }

private:
    TNameText Channel_;
    TNameText Table_;
    TNameText IECName_;
    TNameText Attribute_;
};

// Selectors of the suffix tables.
enum TLimNorm : uint8_t { lnLimit = 0, lnNormal = 1 };
enum TUpDown : uint8_t { udUpper = 0, udLower = 1 };
enum TMaxPowerAttribute : uint8_t { mpaValue = 0, mpaTime = 1, mpaResetFlag = 2 };

// Base text of the family + the lim/norm suffix.
class TElementNameParamLimNorm : public TDriverElementNames {
public:
    using TDriverElementNames::TDriverElementNames;
    const char* ClassName() const override { return "TElementNameParamLimNorm"; }
    std::string GetName() const override;

    TElementNameParamLimNorm* HostName() const { return HostName_; }
    // The host must exist and must not lead back to this element.
    void SetHostParamName(TElementNameParamLimNorm* host);
    uint8_t LimNorm() const { return LimNorm_; }
    void SetLimNorm(uint8_t limNorm);
    // Read from and stored into the element at the end of the host chain.
    std::string_view BaseText() const { return Root().BaseText_.View(); }
    void SetBaseText(TNameText text) { Root().BaseText_ = std::move(text); }

private:
    const TElementNameParamLimNorm& Root() const;
    TElementNameParamLimNorm& Root();

    TElementNameParamLimNorm* HostName_ = nullptr;
    uint8_t LimNorm_ = 0;
    TNameText BaseText_;
};

// The lim/norm name + the up/down suffix.
class TElementNameParamUpDown : public TElementNameParamLimNorm {
public:
    using TElementNameParamLimNorm::TElementNameParamLimNorm;
    const char* ClassName() const override { return "TElementNameParamUpDown"; }
    std::string GetName() const override;

    uint8_t UpDown() const { return UpDown_; }
    void SetUpDown(uint8_t upDown);

private:
    uint8_t UpDown_ = 0;
};

// Base text of the family + ". " + the attribute name.
class TElementNameOneMaxPowerAttribute : public TDriverElementNames {
public:
    using TDriverElementNames::TDriverElementNames;
    const char* ClassName() const override { return "TElementNameOneMaxPowerAttribute"; }
    std::string GetName() const override;

    TElementNameOneMaxPowerAttribute* HostName() const { return HostName_; }
    void SetHostParamName(TElementNameOneMaxPowerAttribute* host);
    uint8_t AttributeKind() const { return AttributeKind_; }
    void SetAttributeKind(uint8_t kind);
    std::string_view BaseText() const { return Root().BaseText_.View(); }
    void SetBaseText(TNameText text) { Root().BaseText_ = std::move(text); }

private:
    const TElementNameOneMaxPowerAttribute& Root() const;
    TElementNameOneMaxPowerAttribute& Root();

    TElementNameOneMaxPowerAttribute* HostName_ = nullptr;
    uint8_t AttributeKind_ = 0;
    TNameText BaseText_;
};

// The interval name + ". " + the attribute name.
class TElementNameMaxPowerParamWithInterval : public TElementNameOneMaxPowerAttribute {
public:
    using TElementNameOneMaxPowerAttribute::TElementNameOneMaxPowerAttribute;
    const char* ClassName() const override { return "TElementNameMaxPowerParamWithInterval"; }
    std::string GetName() const override;

    TElementNameMaxPowerParamWithInterval* HostInterval() const { return HostInterval_; }
    void SetHostInterval(TElementNameMaxPowerParamWithInterval* host);
    // Of the family (end of the interval host chain); only the low 7 bits select the name.
    uint8_t Interval() const { return IntervalRoot().Interval_; }
    void SetInterval(uint8_t interval);

private:
    const TElementNameMaxPowerParamWithInterval& IntervalRoot() const;
    TElementNameMaxPowerParamWithInterval& IntervalRoot();

    TElementNameMaxPowerParamWithInterval* HostInterval_ = nullptr;
    uint8_t Interval_ = 0;
};

// "Максимумы мощности. " + the profile name + ". " + the interval name above.
class TElementNameMaxPowerParamWithProfile : public TElementNameMaxPowerParamWithInterval {
public:
    using TElementNameMaxPowerParamWithInterval::TElementNameMaxPowerParamWithInterval;
    const char* ClassName() const override { return "TElementNameMaxPowerParamWithProfile"; }
    std::string GetName() const override;

    TElementNameMaxPowerParamWithProfile* HostProfile() const { return HostProfile_; }
    void SetHostProfile(TElementNameMaxPowerParamWithProfile* host);
    uint8_t Profile() const { return ProfileRoot().Profile_; }
    void SetProfile(uint8_t profile);

private:
    const TElementNameMaxPowerParamWithProfile& ProfileRoot() const;
    TElementNameMaxPowerParamWithProfile& ProfileRoot();

    TElementNameMaxPowerParamWithProfile* HostProfile_ = nullptr;
    uint8_t Profile_ = 0;
};

// "~" before every character of the number: the subscript form of the indexed-string markup.
std::string SubscriptNumber(int number);

}  // namespace kt2

/*
 * Builds the display names of parameters from text fragments and maintains the links through which
 * family members share them. A name is assembled anew at each GetName call: an element takes
 * shared parts from the end of its host chain and adds its own suffix or attribute. Setters check
 * selectors against the name tables before storing them, so the GetName methods index those tables
 * without further checks. Host setters refuse links that would close a loop, which the chain walks
 * rely on to terminate. TNameText beneath them holds either a borrowed view or an owned copy of
 * each text.
 */
#include "model/names_elements.h"

#include <cstring>

#include "common/exceptions.h"
#include "model/parameter_names_table.h"

namespace kt2 {

namespace {

// The element at the end of a host chain. Chains are kept acyclic by the host setters.
template <class T, class Member>
T& ChainRoot(T& element, Member host) {
    // An element without a host is its own root, so the same call serves standalone elements and
    // family members.
    T* current = &element;
    while (current->*host != nullptr)
        current = current->*host;
    return *current;
}

// True when following the host links from start reaches target.
template <class T, class Member>
bool ChainReaches(const T* start, const T* target, Member host) {
    // The walk includes start itself, so an element proposed as its own host is found at once and
    // refused by the setters.
    for (const T* current = start; current != nullptr; current = current->*host) {
        if (current == target)
            return true;
    }
    return false;
}

// Sums the lengths first so that the result is allocated once. The views need to live only until
// the call returns, so callers may pass temporary strings.
std::string Join(std::initializer_list<std::string_view> parts) {
    size_t size = 0;
    for (auto part : parts)
        size += part.size();
    std::string text;
    text.reserve(size);
    for (auto part : parts)
        text.append(part);
    return text;
}

}  // namespace

TNameText& TNameText::operator=(const TNameText& other) {
    if (this == &other)
        return *this;
    // Owned text gets a separate copy, so that two objects never delete the same buffer. A
    // borrowed view is shared, because its characters outlive the elements.
    if (other.Owned_) {
        Assign(other.View());
    } else {
        Release();
        Data_ = other.Data_;
        Size_ = other.Size_;
    }
    return *this;
}

void TNameText::Assign(std::string_view text) {
    char* copy = nullptr;
    if (!text.empty()) {
        // The copy is made before the old buffer is released: text may point into that buffer, and
        // if the allocation throws, the previous value stays intact.
        copy = new char[text.size()];
        std::memcpy(copy, text.data(), text.size());
    }
    Release();
    // Empty text needs no buffer; the object stays in the unowned state that Release leaves.
    if (copy != nullptr) {
        Data_ = copy;
        Size_ = text.size();
        Owned_ = true;
    }
}

void TNameText::Release() {
    if (Owned_)
        delete[] Data_;
    // Back to the default state: the pointer is never left dangling, and a second Release deletes
    // nothing.
    Data_ = "";
    Size_ = 0;
    Owned_ = false;
}

// Moves are built on this: the target's former buffer passes to the source object, whose
// destructor frees it. The fields are exchanged by hand because Size_ and Owned_ are bit-fields,
// which std::swap cannot bind by reference.
void TNameText::Swap(TNameText& other) noexcept {
    const char* data = Data_;
    std::size_t size = Size_;
    bool owned = Owned_;
    Data_ = other.Data_;
    Size_ = other.Size_;
    Owned_ = other.Owned_;
    other.Data_ = data;
    other.Size_ = size;
    other.Owned_ = owned;
}

std::string TElementNameWithUnion::GetName() const {
    return Join({Union_.View(), ".", Text_.View()});
}

std::string TElementNameIEC::GetName() const {
    return Join({Channel_.View(), ".", Table_.View(), ".", IECName_.View(), ".", Attribute_.View()});
}

// lim/norm and up/down

void TElementNameParamLimNorm::SetHostParamName(TElementNameParamLimNorm* host) {
    // The loop check must come before the link is stored, since Root() would never return on a
    // cycle. Null is refused too, so a link can be redirected but not removed. A base text set
    // earlier on this element is hidden once it is linked, because reads then go to the root.
    if (host == nullptr ||
        ChainReaches<TElementNameParamLimNorm>(host, this, &TElementNameParamLimNorm::HostName_))
        throw EArgumentError("TElementNameParamLimNorm.SetHostParamName");
    HostName_ = host;
}

void TElementNameParamLimNorm::SetLimNorm(uint8_t limNorm) {
    if (limNorm >= names_table::kLimNormSuffix.size())
        throw EArgumentError("TElementNameParamLimNorm.SetLimNorm");
    LimNorm_ = limNorm;
}

const TElementNameParamLimNorm& TElementNameParamLimNorm::Root() const {
    return ChainRoot(*this, &TElementNameParamLimNorm::HostName_);
}

TElementNameParamLimNorm& TElementNameParamLimNorm::Root() {
    return ChainRoot(*this, &TElementNameParamLimNorm::HostName_);
}

std::string TElementNameParamLimNorm::GetName() const {
    // The base text comes from the root while the suffix is this element's own, so renaming the
    // root renames the whole family.
    return Join({BaseText(), names_table::kLimNormSuffix[LimNorm_]});
}

void TElementNameParamUpDown::SetUpDown(uint8_t upDown) {
    if (upDown >= names_table::kUpDownSuffix.size())
        throw EArgumentError("TElementNameParamUpDown.SetUpDown");
    UpDown_ = upDown;
}

std::string TElementNameParamUpDown::GetName() const {
    // The up/down suffix follows the lim/norm one, giving base text, lim/norm suffix, up/down
    // suffix.
    return TElementNameParamLimNorm::GetName().append(names_table::kUpDownSuffix[UpDown_]);
}

// power maximums

void TElementNameOneMaxPowerAttribute::SetHostParamName(TElementNameOneMaxPowerAttribute* host) {
    // This chain carries only the base text. The interval and the profile have chains of their
    // own, so one element may have three different roots.
    if (host == nullptr || ChainReaches<TElementNameOneMaxPowerAttribute>(
                               host, this, &TElementNameOneMaxPowerAttribute::HostName_))
        throw EArgumentError("TElementNameOneMaxPowerAttribute.SetHostParamName");
    HostName_ = host;
}

void TElementNameOneMaxPowerAttribute::SetAttributeKind(uint8_t kind) {
    if (kind >= names_table::kMaxPowerAttribute.size())
        throw EArgumentError("TElementNameOneMaxPowerAttribute.SetAttributeKind");
    AttributeKind_ = kind;
}

const TElementNameOneMaxPowerAttribute& TElementNameOneMaxPowerAttribute::Root() const {
    return ChainRoot(*this, &TElementNameOneMaxPowerAttribute::HostName_);
}

TElementNameOneMaxPowerAttribute& TElementNameOneMaxPowerAttribute::Root() {
    return ChainRoot(*this, &TElementNameOneMaxPowerAttribute::HostName_);
}

std::string TElementNameOneMaxPowerAttribute::GetName() const {
    return Join({BaseText(), ". ", names_table::kMaxPowerAttribute[AttributeKind_]});
}

void TElementNameMaxPowerParamWithInterval::SetHostInterval(TElementNameMaxPowerParamWithInterval* host) {
    if (host == nullptr || ChainReaches<TElementNameMaxPowerParamWithInterval>(
                               host, this, &TElementNameMaxPowerParamWithInterval::HostInterval_))
        throw EArgumentError("TElementNameMaxPowerInterval.SetHostInterval");
    HostInterval_ = host;
}

void TElementNameMaxPowerParamWithInterval::SetInterval(uint8_t interval) {
    // The top bit is ignored by the check but stored with the value: 0x81 is checked as entry 1
    // and Interval() still returns 0x81. Readers that index the table must therefore mask again.
    if ((interval & 0x7F) >= names_table::kMaxPowerInterval.size())
        throw EArgumentError("TElementNameMaxPowerParamWithInterval.SetInterval");
    // Written to the root, so it changes the interval of every element on the chain. Link the host
    // first: a value set before linking stays in this element and is no longer read.
    IntervalRoot().Interval_ = interval;
}

const TElementNameMaxPowerParamWithInterval& TElementNameMaxPowerParamWithInterval::IntervalRoot() const {
    return ChainRoot(*this, &TElementNameMaxPowerParamWithInterval::HostInterval_);
}

TElementNameMaxPowerParamWithInterval& TElementNameMaxPowerParamWithInterval::IntervalRoot() {
    return ChainRoot(*this, &TElementNameMaxPowerParamWithInterval::HostInterval_);
}

std::string TElementNameMaxPowerParamWithInterval::GetName() const {
    return Join({names_table::kMaxPowerInterval[Interval() & 0x7F], ". ",
                 TElementNameOneMaxPowerAttribute::GetName()});
}

void TElementNameMaxPowerParamWithProfile::SetHostProfile(TElementNameMaxPowerParamWithProfile* host) {
    if (host == nullptr || ChainReaches<TElementNameMaxPowerParamWithProfile>(
                               host, this, &TElementNameMaxPowerParamWithProfile::HostProfile_))
        throw Exception("TElementNameMaxPowerProfile.SetHostProfile Ошибочные входные данные.");
    HostProfile_ = host;
}

void TElementNameMaxPowerParamWithProfile::SetProfile(uint8_t profile) {
    if ((profile & 0x7F) >= names_table::kMaxPowerProfile.size())
        throw EArgumentError("TElementNameMaxPowerParamWithProfile.SetProfile");
    // Stored at the profile root with its top bit kept, as for the interval, and so shared by
    // every element whose profile chain ends there.
    ProfileRoot().Profile_ = profile;
}

const TElementNameMaxPowerParamWithProfile& TElementNameMaxPowerParamWithProfile::ProfileRoot() const {
    return ChainRoot(*this, &TElementNameMaxPowerParamWithProfile::HostProfile_);
}

TElementNameMaxPowerParamWithProfile& TElementNameMaxPowerParamWithProfile::ProfileRoot() {
    return ChainRoot(*this, &TElementNameMaxPowerParamWithProfile::HostProfile_);
}

std::string TElementNameMaxPowerParamWithProfile::GetName() const {
    // The full order is prefix, profile, interval, base text, attribute, each base class adding
    // its part on the right. The temporary string from the inherited call lives until Join
    // returns, so its view stays valid.
    return Join({names_table::kMaxPowerPrefix, names_table::kMaxPowerProfile[Profile() & 0x7F], ". ",
                 TElementNameMaxPowerParamWithInterval::GetName()});
}

// For example, 12 gives "~1~2". A minus sign is marked like a digit, so -5 gives "~-~5".
std::string SubscriptNumber(int number) {
    std::string digits = std::to_string(number);
    std::string text;
    text.reserve(digits.size() * 2);
    for (char digit : digits) {
        text.push_back('~');
        text.push_back(digit);
    }
    return text;
}

}  // namespace kt2

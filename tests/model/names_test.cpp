/*
 * Checks the names that the names driver composes for parameter indexes, first as one digest over
 * all of them, then by examples, element classes, table sizes and single name parts. The fixture
 * fills one driver for the whole suite, and its tests only read from it. Tests that change shared
 * texts build a driver of their own, because one setter can rename a whole family of parameters.
 * The last tests use name elements without a driver, to check refused links and selectors and the
 * ownership of texts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "common/exceptions.h"
#include "model/communication_catalogue.h"
#include "model/names_driver.h"
#include "model/parameter_names_table.h"

namespace kt2 {
namespace {

namespace nt = names_table;

// One filled names driver for the read-only tests.
class NamesTest : public ::testing::Test {
protected:
    // Runs once for the suite, so the many elements aren't rebuilt for each test. Fill has to come
    // before any lookup, and the tests must leave this driver unchanged.
    static void SetUpTestSuite() {
        Catalogue_ = new TCommunicationCatalogue();
        Names_ = new TDriverNames(*Catalogue_);
        Names_->Fill();
    }
    static void TearDownTestSuite() {
        // The driver was built on a reference to the catalogue, so it is deleted first.
        delete Names_;
        delete Catalogue_;
        Names_ = nullptr;
        Catalogue_ = nullptr;
    }
    static std::string Name(int32_t index) { return Names_->GetName(Catalogue_->Parameter(index)); }
    template <class T>
    static T* Element(int32_t index) {
        // Gives null when the element is of an unrelated class, so a test that expects a certain
        // class can check the pointer.
        return dynamic_cast<T*>(Names_->ReturnDriverElement(index));
    }

    static TCommunicationCatalogue* Catalogue_;
    static TDriverNames* Names_;
};

// Both pointers are null outside the run of the suite, so the helpers work only between its set-up
// and tear-down.
TCommunicationCatalogue* NamesTest::Catalogue_ = nullptr;
TDriverNames* NamesTest::Names_ = nullptr;

// Takes the running value and returns the new one, so a digest can be continued over several
// pieces. Each byte is read as unsigned: a sign-extended 0xD0 from a Cyrillic letter would alter
// the upper bits and give another digest. The product wraps modulo 2^64.
uint64_t Fnv1a(uint64_t value, std::string_view bytes) {
    for (unsigned char byte : bytes)
        value = (value ^ byte) * 0x100000001B3ULL;
    return value;
}

// The generator composes every name on its own and stores a digest of them; the driver must
// compose exactly the same bytes for all indexes.
TEST_F(NamesTest, EveryIndexHasTheNameTheGeneratorComposed) {
    // The 64-bit FNV offset basis. The digest depends on the order of the names, so the loop must
    // run by ascending index.
    uint64_t digest = 0xCBF29CE484222325ULL;
    int empty = 0;
    for (int32_t index = 0; index < kParametersCount; ++index) {
        const std::string name = Name(index);
        if (name.empty())
            ++empty;
        // The line end after each name marks its border. Without it "ab" then "c" would give the
        // same digest as "a" then "bc".
        digest = Fnv1a(Fnv1a(digest, name), "\n");
    }
    // Checked apart from the digest, because a digest mismatch alone wouldn't tell that names are
    // missing.
    EXPECT_EQ(empty, 0);
    EXPECT_EQ(digest, nt::kAllNamesDigest);
}

TEST_F(NamesTest, ExamplesAndLookAlikeLetters) {
    struct Case {
        int32_t Index;
        const char* Name;
    };
    // The comparison is by bytes, so letters that look the same but differ in script make a case
    // fail. A hex escape runs on while hex digits follow, so the character after one, such as the
    // dot after \x42, must not be a hex digit.
    const Case cases[] = {
        {60, "Фазное: U^I^I ~п~р~е~д ~н"},
        {63, "Фазное: U^I^I ~н~д ~в"},
        {68, "Фазное: U+^I^I ~п~р~е~д"},
        {111, "Междуфазное: U^I^I ~п~р~е~д ~н"},
        {161, "Междуфазное: Уровень прерывания напряжения"},
        {166, "@DF ~н~д ~в"},
        {173, "K~(~2~) ~п~р~е~д"},
        {174, "K~(~2~) ~н~д"},
        {270, "K~(~5~0~) ~н~д"},
        {368, "K ig ~(~4~9~) ~н~д"},
        {389, "МЭК-Канал(1).10T.Маркер ~а.Активность"},
        {14903, "МЭК-Канал(1).Мощность. Профиль А.P~а+ A.Активность"},
        {20820, "МЭК-Канал(1).Доза фликера.P~L~t~ ~с~a.Режим передачи"},
        {41253, "МЭК-101(1) Общие настройки.Адресное поле в канале"},
        {41278, "МЭК-104(2) Общие настройки.w"},
        {41279, "Максимумы мощности. профиль А. за сутки. P~+. значение максимума"},
        {41374, "Максимумы мощности. профиль Б. за РП. S~-. флаг сброса"},
        // Trailing blank.
        {4, "Вид сезонного времени "},
        // Latin "e" in the fourth position; 41396 is all Cyrillic.
        {41398, "Инт\x65рвал для расчета статистики.@dU"},
        {41396, "Инт\xD0\xB5рвал объединения для синхронизации"},
        // Latin "o" in "дo".
        {43, "Контрастность, действующая д\x6F выключения прибора"},
        // Cyrillic "К" at 167, Latin "K" at 171.
        {167, "\xD0\x9A~0~u ~п~р~е~д"},
        {171, "\x4B~U ~п~р~е~д"},
        // Latin "B" in the table of profile B.
        {14974, "МЭК-Канал(1).Мощность. Профиль \x42.P~а+ \x42.Режим передачи"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Name(c.Index), c.Name) << "index " << c.Index;
}

TEST_F(NamesTest, ElementClassesByRange) {
    struct Case {
        int32_t Index;
        // A reference is enough here, since type_info objects live until the program ends.
        const std::type_info& Class;
    };
    // The cases lie mostly at the ends of index ranges, where a range that is off by one gives a
    // neighbour's class.
    const Case cases[] = {
        {0, typeid(TElementNameSimple)},
        {59, typeid(TElementNameSimple)},
        {60, typeid(TElementNameParamUpDown)},
        {68, typeid(TElementNameParamLimNorm)},
        {108, typeid(TElementNameSimple)},
        {162, typeid(TElementNameSimple)},
        {163, typeid(TElementNameParamUpDown)},
        {170, typeid(TElementNameParamLimNorm)},
        {368, typeid(TElementNameParamLimNorm)},
        {376, typeid(TElementNameParamLimNorm)},
        {389, typeid(TElementNameIEC)},
        {41252, typeid(TElementNameIEC)},
        {41253, typeid(TElementNameWithUnion)},
        {41278, typeid(TElementNameWithUnion)},
        {41279, typeid(TElementNameMaxPowerParamWithProfile)},
        {41374, typeid(TElementNameMaxPowerParamWithProfile)},
        {41375, typeid(TElementNameSimple)},
        {41485, typeid(TElementNameSimple)},
    };
    for (const Case& c : cases) {
        const TDriverElementNames* element = Names_->ReturnDriverElement(c.Index);
        ASSERT_NE(element, nullptr) << c.Index;
        // typeid compares the exact class of the object. A dynamic_cast would also accept a
        // descendant and miss a wrong choice inside a family.
        EXPECT_EQ(typeid(*element), c.Class) << "index " << c.Index;
        EXPECT_EQ(element->Index(), c.Index);
    }
}

TEST_F(NamesTest, TableCountsMatchTheChannelLayout) {
    EXPECT_EQ(nt::kSingleNames.size(), 188u);
    // One count per name table, in table order. They agree with the channel's offsets: (55 + 1741
    // + 1741) groups of 4 parameters take 14148 indexes, and that is where energy starts.
    const size_t groups[] = {55, 1741, 1741, 21, 20, 20, 21, 20, 20, 35, 35, 2793, 84, 12};
    ASSERT_EQ(nt::kIECTables.size(), std::size(groups));
    for (size_t k = 0; k < std::size(groups); ++k)
        EXPECT_EQ(nt::kIECTables[k].GroupNames.size(), groups[k]) << nt::kIECTables[k].Table;
    // Both 1 s to 2 h tables share one list of names.
    EXPECT_EQ(nt::kIECTables[1].GroupNames.data(), nt::kIECTables[2].GroupNames.data());

    // The two power tables make up the one power row of the layout.
    size_t table = 0;
    for (const TIECTableLayout& row : kIECChannelTables) {
        int32_t filled = 0;
        // Takes name tables until they cover the row's groups. The power row needs two of them, 35
        // + 35 = 70 groups.
        while (filled < row.Groups) {
            // Leaves the test when the layout asks for more groups than the tables have, before
            // the index runs past the end.
            ASSERT_LT(table, nt::kIECTables.size());
            EXPECT_EQ(nt::kIECTables[table].GroupKind, IECGroupSize(row.Kind)) << nt::kIECTables[table].Table;
            filled += static_cast<int32_t>(nt::kIECTables[table++].GroupNames.size());
        }
        // The loop can also end above the wanted count, if a table reaches over the border of a
        // row. This check catches that.
        EXPECT_EQ(filled, row.Groups);
    }
    // No name table may be left over once all rows are covered.
    EXPECT_EQ(table, nt::kIECTables.size());
}

TEST_F(NamesTest, IECElementFieldsAndGroupAttributes) {
    const auto* e = Element<TElementNameIEC>(14903);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Channel(), "МЭК-Канал(1)");
    EXPECT_EQ(e->Table(), "Мощность. Профиль А");
    EXPECT_EQ(e->IECName(), "P~а+ A");
    EXPECT_EQ(e->Attribute(), "Активность");

    // A four-parameter group (10T), a three-parameter group (energy), a two-parameter group (power).
    const int32_t energy = kIECChannelStart[0] + kIECChannelTables[ietEnergy].Offset;
    const int32_t power = kIECChannelStart[0] + kIECChannelTables[ietPower].Offset;
    const struct {
        int32_t First;
        std::vector<std::string_view> Attributes;
    } groups[] = {
        {389, {"Активность", "Режим передачи", "Нижний лимит", "Верхний лимит"}},
        {energy, {"Активность", "Режим передачи", "Приращение"}},
        {power, {"Активность", "Режим передачи"}},
    };
    // Within a group only the attribute changes, while table and value name stay the same. The
    // vector's size doubles as the group's size.
    for (const auto& g : groups) {
        const auto* first = Element<TElementNameIEC>(g.First);
        ASSERT_NE(first, nullptr);
        for (size_t k = 0; k < g.Attributes.size(); ++k) {
            const auto* member = Element<TElementNameIEC>(g.First + static_cast<int32_t>(k));
            ASSERT_NE(member, nullptr);
            EXPECT_EQ(member->Attribute(), g.Attributes[k]);
            EXPECT_EQ(member->IECName(), first->IECName());
            EXPECT_EQ(member->Table(), first->Table());
        }
        // The index right behind the group must open a new one: for the group at 389 with 4
        // attributes that is 393. This shows that the group isn't longer than listed.
        const auto* next = Element<TElementNameIEC>(g.First + static_cast<int32_t>(g.Attributes.size()));
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->Attribute(), "Активность");
        EXPECT_NE(next->IECName(), first->IECName());
    }
    // The second 1 s to 2 h table repeats the first one's value names.
    const int32_t seconds1 = kIECChannelStart[0] + kIECChannelTables[ietSeconds1].Offset;
    const int32_t seconds2 = kIECChannelStart[0] + kIECChannelTables[ietSeconds2].Offset;
    // There are 1741 groups of 4, so 4 * 1740 is the offset of the last group's first parameter.
    EXPECT_EQ(Element<TElementNameIEC>(seconds2 + 4 * 1740)->IECName(),
              Element<TElementNameIEC>(seconds1 + 4 * 1740)->IECName());
    EXPECT_EQ(Element<TElementNameIEC>(seconds2)->Table(), "1с-2ч (2)");
}

TEST_F(NamesTest, ChannelTwoMirrorsChannelOne) {
    // The blocks lie 20432 indexes apart, so index 389 pairs with 20821. Only the channel text may
    // differ between the two.
    for (int32_t offset = 0; offset < kIECChannelBlockSize; ++offset) {
        const auto* one = Element<TElementNameIEC>(kIECChannelStart[0] + offset);
        const auto* two = Element<TElementNameIEC>(kIECChannelStart[1] + offset);
        ASSERT_TRUE(one != nullptr && two != nullptr) << offset;
        // ASSERT ends the test at the first difference. A shifted block would otherwise print
        // thousands of failures.
        ASSERT_EQ(one->Channel(), "МЭК-Канал(1)");
        ASSERT_EQ(two->Channel(), "МЭК-Канал(2)");
        ASSERT_EQ(two->Table(), one->Table()) << offset;
        ASSERT_EQ(two->IECName(), one->IECName()) << offset;
        ASSERT_EQ(two->Attribute(), one->Attribute()) << offset;
    }
    EXPECT_EQ(Name(20821), "МЭК-Канал(2).10T.Маркер ~а.Активность");
    for (int32_t k = 0; k < kIEC101SettingsCount; ++k) {
        // Only the setting's own text is compared, because the union text carries the channel
        // number and must differ.
        EXPECT_EQ(Element<TElementNameWithUnion>(kIEC101Start[1] + k)->Text(),
                  Element<TElementNameWithUnion>(kIEC101Start[0] + k)->Text());
    }
    for (int32_t k = 0; k < kIEC104SettingsCount; ++k) {
        EXPECT_EQ(Element<TElementNameWithUnion>(kIEC104Start[1] + k)->Text(),
                  Element<TElementNameWithUnion>(kIEC104Start[0] + k)->Text());
    }
    EXPECT_EQ(Element<TElementNameWithUnion>(kIEC101Start[1])->Union(), "МЭК-101(2) Общие настройки");
    EXPECT_EQ(Element<TElementNameWithUnion>(kIEC104Start[0])->Union(), "МЭК-104(1) Общие настройки");
}

// Families keep their shared texts in the element at the end of the host chain.
TEST(NameFamilies, SharedTextsLiveAtTheEndOfTheHostChain) {
    // The setters below rename whole families, so this test works on its own driver and leaves the
    // shared one alone.
    TCommunicationCatalogue catalogue;
    TDriverNames names(catalogue);
    names.Fill();

    auto* member = dynamic_cast<TElementNameParamLimNorm*>(names.ReturnDriverElement(62));
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->HostName(), names.ReturnDriverElement(60));
    // Set on member 62 but stored in its host 60, so 60, 61 and 63 change with it. Index 64
    // belongs to the next family and keeps its text.
    member->SetBaseText("X");
    EXPECT_EQ(names.GetName(60), "X ~п~р~е~д ~н");
    EXPECT_EQ(names.GetName(61), "X ~н~д ~н");
    EXPECT_EQ(names.GetName(63), "X ~н~д ~в");
    EXPECT_EQ(names.GetName(64), "Фазное: Uуст^I^I ~п~р~е~д ~н");

    // The interval is shared by the 24 members of one period of one profile, the profile by all 48
    // members of the profile.
    auto* billing = dynamic_cast<TElementNameMaxPowerParamWithProfile*>(names.ReturnDriverElement(41306));
    ASSERT_NE(billing, nullptr);
    // 0x80 has its low 7 bits at zero, which selects "за сутки". Index 41306 lies in the block
    // 41303 to 41326, so both ends of that block are checked, and then 41351 in the other profile.
    billing->SetInterval(0x80);  // only the low 7 bits select the name
    EXPECT_EQ(names.GetName(41303), "Максимумы мощности. профиль А. за сутки. P~+. значение максимума");
    EXPECT_EQ(names.GetName(41326), "Максимумы мощности. профиль А. за сутки. S~-. флаг сброса");
    EXPECT_EQ(names.GetName(41351), "Максимумы мощности. профиль Б. за РП. P~+. значение максимума");

    auto* profileB = dynamic_cast<TElementNameMaxPowerParamWithProfile*>(names.ReturnDriverElement(41340));
    ASSERT_NE(profileB, nullptr);
    // Profile B covers 41327 to 41374, two periods of 24 members. Changing it through 41340
    // renames the first and the last of them.
    profileB->SetProfile(0);
    EXPECT_EQ(names.GetName(41327), "Максимумы мощности. профиль А. за сутки. P~+. значение максимума");
    EXPECT_EQ(names.GetName(41374), "Максимумы мощности. профиль А. за РП. S~-. флаг сброса");
    // The base text is shared by just three attributes. Index 41340 is the middle one of 41339 to
    // 41341, and 41342 already starts the next value.
    profileB->SetBaseText("Y");
    EXPECT_EQ(names.GetName(41339), "Максимумы мощности. профиль А. за сутки. Y. значение максимума");
    EXPECT_EQ(names.GetName(41341), "Максимумы мощности. профиль А. за сутки. Y. флаг сброса");
    EXPECT_EQ(names.GetName(41342), "Максимумы мощности. профиль А. за сутки. Q(1) [4]. значение максимума");
}

TEST(NameFamilies, HostSettersRefuseNullAndCycles) {
    // Returns the exception's text, or "no exception" if the call was accepted, so an accepted
    // call shows up as a plain text mismatch.
    const auto message = [](auto&& call) {
        try {
            call();
        } catch (const Exception& e) {
            return std::string(e.what());
        }
        return std::string("no exception");
    };
    TElementNameParamUpDown a(1), b(2);
    TElementNameMaxPowerParamWithProfile p(3), q(4);
    EXPECT_EQ(message([&] { a.SetHostParamName(nullptr); }),
              "TElementNameParamLimNorm.SetHostParamName. Ошибочные входные данные.");
    EXPECT_EQ(message([&] { p.SetHostParamName(nullptr); }),
              "TElementNameOneMaxPowerAttribute.SetHostParamName. Ошибочные входные данные.");
    EXPECT_EQ(message([&] { p.SetHostInterval(nullptr); }),
              "TElementNameMaxPowerInterval.SetHostInterval. Ошибочные входные данные.");
    EXPECT_EQ(message([&] { p.SetHostProfile(nullptr); }),
              "TElementNameMaxPowerProfile.SetHostProfile Ошибочные входные данные.");

    // A host link that leads back would make every name lookup loop forever.
    b.SetHostParamName(&a);
    EXPECT_EQ(message([&] { a.SetHostParamName(&b); }),
              "TElementNameParamLimNorm.SetHostParamName. Ошибочные входные данные.");
    // An element that hosts itself is the shortest possible loop.
    EXPECT_EQ(message([&] { a.SetHostParamName(&a); }),
              "TElementNameParamLimNorm.SetHostParamName. Ошибочные входные данные.");
    q.SetHostProfile(&p);
    EXPECT_EQ(message([&] { p.SetHostProfile(&q); }),
              "TElementNameMaxPowerProfile.SetHostProfile Ошибочные входные данные.");
    // The refused calls must leave the link as it was, here null.
    EXPECT_EQ(a.HostName(), nullptr);

    // Selectors outside the suffix tables are refused instead of reading past them.
    EXPECT_THROW(a.SetLimNorm(2), EArgumentError);
    EXPECT_THROW(a.SetUpDown(2), EArgumentError);
    EXPECT_THROW(p.SetAttributeKind(3), EArgumentError);
    EXPECT_THROW(p.SetInterval(2), EArgumentError);
    // Under a 7-bit mask 0x82 still leaves 2, so the high bit doesn't help a bad selector through.
    EXPECT_THROW(p.SetProfile(0x82), EArgumentError);
}

TEST(NameTexts, OwnedTextsOutliveTheirSource) {
    TElementNameIEC element(0);
    {
        std::string channel = "МЭК-Канал(9) с длинным текстом";
        element.SetChannel(channel);
        element.SetTable(std::string("T"));
        // Overwrites the source with the same number of characters. Had the element kept only a
        // view of it, the name below could show the new characters.
        channel.assign(channel.size(), '#');
    }
    element.SetIECName(TNameText::Static(nt::kIECChannels[0]));
    // The parts are joined by dots even when one is empty, so the unset attribute leaves a
    // trailing dot.
    EXPECT_EQ(element.GetName(), "МЭК-Канал(9) с длинным текстом.T.МЭК-Канал(1).");
    // A static text is only referred to, so its data pointer is that of the table.
    EXPECT_EQ(element.IECName().data(), nt::kIECChannels[0].data());

    TNameText owned(std::string("abc"));
    TNameText copy = owned;
    TNameText moved = std::move(owned);
    // Self-assignment has to keep the text, although the source and the target are one object.
    copy = copy;
    EXPECT_EQ(copy.View(), "abc");
    EXPECT_EQ(moved.View(), "abc");
    // Equal contents at different addresses show that the copy has a buffer of its own.
    EXPECT_NE(copy.View().data(), moved.View().data());
    // Each digit gets its own "~", so 49 gives "~4~9".
    EXPECT_EQ(SubscriptNumber(49), "~4~9");
}

}  // namespace
}  // namespace kt2

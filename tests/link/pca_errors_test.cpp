/*
 * Checks the texts of the error codes, the choice of channel by settings and the listing of ports.
 * Failures come back in different ways: an unknown kind gives a null channel, a bad port or
 * address gives a channel with LastError() set, and a null list makes the call throw.
 */
#include "link/pca_errors.h"

#include <gtest/gtest.h>

#include "common/exceptions.h"
#include "link/create_channel.h"
#include "link/pca_com_port.h"

namespace kt2 {
namespace {

TEST(PCAErrorText, GivesTheTextOfEveryCode) {
    // The codes 6, 9, 26 and -1 lie outside the known ones and must get the text for an unknown
    // code.
    const std::pair<int, const char*> cases[] = {
        {0, ""},
        {1, "Действие не реализовано."},
        {2, "Не было начальной инициализации модуля."},
        {3, "Неверный Handle."},
        {4, "Неверный тип PCA."},
        {5, "Превышено время ожидания."},
        {10, "Порт занят другим приложением."},
        {11, "Com-порт не найден."},
        {12, "Ошибка записи в порт"},
        {13, "Ошибка чтения из порта"},
        {14, "Модем не найден."},
        {15, "Неверное имя порта."},
        {16, "Не удалось установить соединение с модемом."},
        {17, "Инициализация модема не прошла."},
        {18, "Ошибка при создании сокета."},
        {19, "Удаленный сервер не найден."},
        {20, "Неверные IP и порт."},
        {21, "Неверные адрес."},
        {22, "Соединение потеряно."},
        {23, "Инициализация порта выполнена с ошибкой."},
        {24, "Подключенное устройство неопределяется."},
        {25, "Нет соединения с оптической приставкой."},
        {6, "Неизвестный код ошибки."},
        {9, "Неизвестный код ошибки."},
        {26, "Неизвестный код ошибки."},
        {-1, "Неизвестный код ошибки."},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(PCAErrorText(code), text) << code;
    }
    // The old text shows that code 0 clears the output and doesn't just leave it alone.
    std::string out = "old";
    PCAErrorText(0, out);
    EXPECT_EQ(out, "");
    EXPECT_NE(PCAErrorText(pceBadModemString), "Неизвестный код ошибки.");
}

TEST(CreateChannel, BuildsTheChannelOfTheKind) {
    EXPECT_EQ(CreateChannel(TPCASettings{}), nullptr);
    TPCASettings other;
    other.Kind = static_cast<TPCAKind>(7);
    EXPECT_EQ(CreateChannel(other), nullptr);

    auto serial = CreateChannel(MakeComPortSettings("/dev/ttyNoSuchPort77", 9600, cpmDirect));
    ASSERT_NE(serial, nullptr);
    EXPECT_NE(dynamic_cast<TPCAComPort*>(serial.get()), nullptr);
    EXPECT_EQ(serial->LastError(), pcePortNotFound);

    // 300 is beyond the 255 that one part of an IPv4 address can hold.
    auto tcp = CreateChannel(MakeTCPSettings("192.168.0.300", 5000));
    ASSERT_NE(tcp, nullptr);
    EXPECT_EQ(tcp->LastError(), pceWrongAddress);
}

TEST(FillCOMPortList, RefusesANullList) {
    try {
        FillCOMPortList(nullptr);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "FillCOMPortList: параметр COMPortList не может быть nil");
    }
    std::vector<std::string> list{"stale"};
    FillCOMPortList(&list);
    // A stale entry that was kept would fail here because it has no /dev/ prefix. An empty list
    // passes, as on a machine without ports.
    for (const auto& name : list) EXPECT_EQ(name.rfind("/dev/", 0), 0u) << name;
}

}  // namespace
}  // namespace kt2

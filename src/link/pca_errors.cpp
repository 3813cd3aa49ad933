/*
 * Turns a channel error code into its Russian log text through one stateless switch.
 */
#include "link/pca_errors.h"

namespace kt2 {

// The parameter is a plain int, so values outside TPCAError are accepted and still get a text.
std::string PCAErrorText(int code) {
    // Switching on an int means the compiler does not report an enumerator without a case. A new
    // code needs its own line here, or it is logged as unknown.
    switch (code) {
        case pceOK: return "";
        case pceNotImplemented: return "Действие не реализовано.";
        case pceNotInitialized: return "Не было начальной инициализации модуля.";
        case pceInvalidHandle: return "Неверный Handle.";
        case pceInvalidKind: return "Неверный тип PCA.";
        case pceTimeout: return "Превышено время ожидания.";
        case pcePortBusy: return "Порт занят другим приложением.";
        case pcePortNotFound: return "Com-порт не найден.";
        case pceWriteError: return "Ошибка записи в порт";
        case pceReadError: return "Ошибка чтения из порта";
        case pceModemNotFound: return "Модем не найден.";
        case pceWrongPortName: return "Неверное имя порта.";
        case pceModemConnectFailed: return "Не удалось установить соединение с модемом.";
        case pceModemInitFailed: return "Инициализация модема не прошла.";
        case pceSocketCreateFailed: return "Ошибка при создании сокета.";
        case pceServerNotFound: return "Удаленный сервер не найден.";
        case pceWrongIPAndPort: return "Неверные IP и порт.";
        case pceWrongAddress: return "Неверные адрес.";
        case pceConnectionLost: return "Соединение потеряно.";
        case pcePortInitFailed: return "Инициализация порта выполнена с ошибкой.";
        case pceDeviceUndefined: return "Подключенное устройство неопределяется.";
        case pceNoOptoProbe: return "Нет соединения с оптической приставкой.";
        // One text serves the three fields that can raise code 30.
        case pceBadModemString:
            return "Номер телефона, позывной или строка инициализации модема содержат недопустимые символы.";
        // The numbering has gaps: 6 to 9, 26 to 29, negatives and anything above 30 end here.
        default: return "Неизвестный код ошибки.";
    }
}

}  // namespace kt2

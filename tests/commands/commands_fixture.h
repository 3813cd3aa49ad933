/*
 * Gives the command tests a filled commands driver over two separate storages that share one
 * catalogue. Commands parse into and gather from the exchange storage, while the edit storage
 * holds the user's values until a test copies them over.
 */
#pragma once
// A real parameter catalogue with two storages (exchange and edit) and the commands driver.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "commands/driver_commands_qz.h"
#include "model/communication_catalogue.h"
#include "model/driver_storage.h"
#include "model/parameters_list.h"

namespace kt2::testing {

class CommandsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        exchange.Fill();
        edit.Fill();
        driver = std::make_unique<TDriverCommandsQZ>(exchange, catalogue);
        driver->Fill();
    }

    TParametersList List(std::initializer_list<int32_t> indexes) const {
        TParametersList list;
        for (int32_t i : indexes) list.Add(&catalogue.Parameter(i));
        return list;
    }
    template <class T>
    T& X(int32_t index) const {
        // The typed access reaches the element itself, so a test can set a value as well as read
        // it.
        return TTypedStorageElements(exchange).Get<T>(index);
    }
    template <class T>
    T& E(int32_t index) const {
        return TTypedStorageElements(edit).Get<T>(index);
    }
    TQZCommandsCatalogue& Commands() { return driver->Commands(); }
    static std::vector<uint8_t> SentBytes(const TQZProtocolCommand& c) {
        return std::vector<uint8_t>(c.Data(), c.Data() + c.DataSize());
    }

    // The order matters: the storages and the driver refer to the catalogue, and the driver,
    // declared last, is destroyed first.
    TCommunicationCatalogue catalogue;
    TDriverStorage exchange{catalogue};
    TDriverStorage edit{catalogue};
    std::unique_ptr<TDriverCommandsQZ> driver;
};

}  // namespace kt2::testing

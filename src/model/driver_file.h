#pragma once
// The file driver: the parameter ID under which each value is kept in data files.
// The IDs and the file format are filled in by the data-file layer (TDriverFile derives from this).

#include <cstdint>
#include <string>

#include "model/driver.h"
#include "model/parameters_list.h"

namespace kt2 {

class TCustomDriverStorage;

class TDriverElementFile : public TDriverElement {
public:
    using TDriverElement::TDriverElement;
    const char* ClassName() const override { return "TDriverElementFile"; }

    int32_t ParameterID() const { return ParameterID_; }
    // "TDriverElementFile.SetParameterID. Ошибочные входные данные." for an ID outside 0..41485.
    void SetParameterID(int32_t id);

private:
    int32_t ParameterID_ = 0;
};

class TCustomDriverFile : public TDriverOfKind<TDriverElementFile, TInternalFilledDriver> {
public:
    TCustomDriverFile(TCustomDriverStorage& storage, TCommunicationCatalogue& catalogue)
        : TDriverOfKind(catalogue), Storage_(&storage) {}
    const char* ClassName() const override { return "TCustomDriverFile"; }
    const char* ElementClassName() const override { return "TDriverElementFile"; }

    // The storage whose values are saved and loaded (the edit storage).
    TCustomDriverStorage& Storage() const { return *Storage_; }

    // True on success. They call the Do... operations below.
    bool WriteData(const std::string& fileName, const TParametersList& list, const std::string& dataSetKind);
    bool ReadData(const std::string& fileName, TParametersList& list, std::string& dataSetKind);
    bool ReadTitleDataOnly(const std::string& fileName, std::string& dataSetKind);

protected:
    // Raise EPseudoAbstract ("<class>.DoWriteData", ...) unless overridden.
    virtual bool DoWriteData(const std::string& fileName, const TParametersList& list, const std::string& dataSetKind);
    virtual bool DoReadData(const std::string& fileName, TParametersList& list, std::string& dataSetKind);
    virtual bool DoReadTitleDataOnly(const std::string& fileName, std::string& dataSetKind);

private:
    TCustomDriverStorage* Storage_;
};

}  // namespace kt2

/*
 * Forwards the three data-file operations to virtual hooks whose versions here only throw, so a
 * derived driver that overrides none of them still compiles and fails only when one is called. It
 * also range-checks the parameter ID kept in each element.
 */
#include "model/driver_file.h"

#include "common/exceptions.h"

namespace kt2 {

void TDriverElementFile::SetParameterID(int32_t id) {
    // The check comes before the assignment, so a rejected ID leaves the element with the one it
    // had.
    if (!IsValidParameterIndex(id)) throw EArgumentError("TDriverElementFile.SetParameterID");
    ParameterID_ = id;
}

bool TCustomDriverFile::WriteData(const std::string& fileName, const TParametersList& list, const std::string& dataSetKind) {
    return DoWriteData(fileName, list, dataSetKind);
}

bool TCustomDriverFile::ReadData(const std::string& fileName, TParametersList& list, std::string& dataSetKind) {
    return DoReadData(fileName, list, dataSetKind);
}

bool TCustomDriverFile::ReadTitleDataOnly(const std::string& fileName, std::string& dataSetKind) {
    return DoReadTitleDataOnly(fileName, dataSetKind);
}

bool TCustomDriverFile::DoWriteData(const std::string&, const TParametersList&, const std::string&) {
    throw EPseudoAbstract(std::string(ClassName()) + ".DoWriteData");
}

bool TCustomDriverFile::DoReadData(const std::string&, TParametersList&, std::string&) {
    throw EPseudoAbstract(std::string(ClassName()) + ".DoReadData");
}

bool TCustomDriverFile::DoReadTitleDataOnly(const std::string&, std::string&) {
    throw EPseudoAbstract(std::string(ClassName()) + ".DoReadTitleDataOnly");
}

}  // namespace kt2

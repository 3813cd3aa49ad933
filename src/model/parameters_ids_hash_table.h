#pragma once
// Parameter IDs to indexes, built from the file driver each time a data file is read or written.

#include <cstdint>
#include <vector>

#include "model/driver_file.h"

namespace kt2 {

// MaxID + 1 entries, -1 where no parameter has the ID.
class TIndexesByIDsList {
public:
    // Precondition MaxID >= 0 ("TIndexesByIDsList.Create").
    explicit TIndexesByIDsList(int32_t maxID);
    const char* ClassName() const { return "TIndexesByIDsList"; }

    int32_t MaxID() const { return MaxID_; }
    // The index stored for the ID; precondition 0 <= ID <= MaxID ("TIndexesByIDsList.GetIndexes").
    int32_t GetIndexes(int32_t id) const;
    // Precondition 0 <= ID <= MaxID ("TIndexesByIDsList.SetIndexes"); nothing is stored when it fails.
    void SetIndexes(int32_t id, int32_t index);

private:
    std::vector<int32_t> List_;
    int32_t MaxID_;
};

class TParametersIDsHashTable {
public:
    // Walks the file driver's elements; raises on an empty slot or a duplicate ID.
    explicit TParametersIDsHashTable(const TCustomDriverFile& fileElements);
    const char* ClassName() const { return "TParametersIDsHashTable"; }

    // False when the ID is out of 0..maximum or no parameter has it.
    bool GetIndexByID(int32_t id, int32_t& index) const;
    int32_t MaxID() const { return IndexesByIDs_.MaxID(); }

private:
    static int32_t CalculateMaximumParameterID(const TCustomDriverFile& fileElements);
    void InitializeHashTable(const TCustomDriverFile& fileElements);

    TIndexesByIDsList IndexesByIDs_;
};

}  // namespace kt2

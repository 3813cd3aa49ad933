#pragma once
// Base of process-wide single instances. A descendant keeps its one instance in a variable of its own:
//   class TCommons : public TSingletonObject<TCommons> { ... };
//   TCommons& commons = *TCommons::GetInstance();  ...  TCommons::ReleaseInstance();

#include <memory>

namespace kt2 {

enum TSingletonRequest : int {
    srCurrent = 0,  // the current instance or nullptr
    srCreate = 1,   // create the instance when there is none; return it
    srClear = 2,    // forget the instance; nullptr
};

template <class T>
class TSingletonObject {
public:
    virtual ~TSingletonObject() {
        if (AccessInstance(srCurrent) == this) AccessInstance(srClear);
    }
    TSingletonObject(const TSingletonObject&) = delete;
    TSingletonObject& operator=(const TSingletonObject&) = delete;

    static T* AccessInstance(TSingletonRequest request) {
        T*& instance = Instance();
        switch (request) {
            case srCurrent:
                return instance;
            case srCreate:
                if (!instance) instance = new T();
                return instance;
            case srClear:
                instance = nullptr;
                return nullptr;
        }
        return nullptr;
    }
    static T* GetInstance() { return AccessInstance(srCreate); }
    // Frees the current instance (its destructor clears the variable).
    static void ReleaseInstance() { delete AccessInstance(srCurrent); }

protected:
    TSingletonObject() = default;

private:
    static T*& Instance() {
        static T* instance = nullptr;
        return instance;
    }
};

}  // namespace kt2

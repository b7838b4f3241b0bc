#pragma once
// A resource cache that counts how often it really loads, to show that a
// name is loaded once however often it is asked for.

#include "kit/Ref.h"

#include <string>

template <class Manager, class Resource> class CountingLoads : public Manager {
public:
    int loads = 0;

protected:
    Ref<Resource> load(const std::string& name) override {
        ++loads;
        return Manager::load(name);
    }
};

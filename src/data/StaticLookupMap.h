// A global lookup object that the system root keeps from start-up to shut-down. It holds
// nothing yet: no screen of the client reads or fills it.
#pragma once

class CStaticLookupMap {
public:
    CStaticLookupMap();
    ~CStaticLookupMap();
    CStaticLookupMap(const CStaticLookupMap&) = delete;
    CStaticLookupMap& operator=(const CStaticLookupMap&) = delete;

    static CStaticLookupMap* Instance();
};

// The shop's recommendation service as this client provides it. The service's own library does not
// exist here, so the recommendations come from the client's catalogue: for a tried item, the
// newest shop clothes of the same wearer for other parts of the body, one a part. Nothing about
// the player leaves the client.
#pragma once

#include <cstdint>
#include <string>

#include "system/RecommendClient.h"

class CCatalogRecommender : public IRecommendLibrary {
public:
    void QvRecommendInit() override {}
    void LogIn() override {}
    // `flag` is 1 for a man's items; `numberText` the tried item id; at most `count` ids.
    void Recommend(int32_t flag, const std::string& numberText, int32_t count, std::string& answer) override;
    void LogOut() override {}
    void QvRecommendExit() override {}
};

#pragma once

// The product's names, version and web addresses: the one place they live.
namespace product {

constexpr const char* kName = "Tallyfox";
constexpr const char* kVersion = "1.0.1.183";
// Host name of the product's web site, without a scheme.
constexpr const char* kWebHost = "www.tallyfox.org";
constexpr const char* kHomePageUrl = "https://www.tallyfox.org/";
constexpr const char* kDownloadPageUrl = "https://www.tallyfox.org/download/";

}  // namespace product

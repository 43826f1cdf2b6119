/*
 * Supplies the region list that a default-constructed ServerConfig starts with.
 */
#include "server/ServerConfig.h"

namespace server {

std::vector<std::string> DefaultRegions() {
    return {"ru", "eu", "sa", "us", "usw", "kr", "cae", "asia"};
}

} // namespace server

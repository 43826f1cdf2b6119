#include "engine/core/Log.h"

int main() {
    engine::Debug::Log("parkour");
    return 0;
}

# Every third-party library as an imported target, so its headers are SYSTEM.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(fmt REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
# Bullet's own CMake config carries relative paths; pkg-config is reliable.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
find_package(SDL2 CONFIG REQUIRED)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)

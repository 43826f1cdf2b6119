# Our code builds with warnings as errors; third-party headers come in as
# SYSTEM through imported targets so their warnings stay theirs.
set(PARKOUR_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Werror)

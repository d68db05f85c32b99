// Fields of this subsystem kept in the program state (filled in as it is built).
#pragma once

struct FrequencyTable {};

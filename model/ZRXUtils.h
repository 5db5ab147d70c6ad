#pragma once
// The small helpers used across the model, the files and the device links.

#include "model/Bcd.h"
#include "model/Bits.h"
#include "model/Checksums.h"
#include "model/HexDump.h"
#include "model/MessageText.h"
#include "model/TimeOfDay.h"

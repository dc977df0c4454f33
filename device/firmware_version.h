#pragma once
// The firmware version helpers of the firmware transfer (device discovery and the
// programming engine use them); the class is declared with the whole transfer.

#include "device/firmware_download.h"

#pragma once

// Lets GoogleTest print QString and Variant values in failure messages.
#include "platform/rtl/VariantPrinter.h"

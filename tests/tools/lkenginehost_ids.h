// Ids of the engine host's frame window (lkenginehost.rc and lkenginehost.cpp).
#pragma once

#define LKENGINEHOST_FRAME 100

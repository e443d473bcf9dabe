// The B* porting services as the engine calls them; their declarations are public.
#pragma once

#include "kxengine/porting.h"

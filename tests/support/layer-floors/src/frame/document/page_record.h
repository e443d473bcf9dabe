#pragma once
#include "frame/view/page_layout.h"

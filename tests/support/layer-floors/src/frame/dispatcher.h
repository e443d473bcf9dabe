#pragma once
#include "frame/text/page_words.h"

#pragma once
// The item, category and warehouse windows make their controls with the
// window kit's form parts.
#include "common/kit/form_parts.h"

using ItemFormParts = FormParts;

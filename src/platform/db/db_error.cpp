// The text a database error shows when it escapes as a plain std::exception.
#include "platform/db/db_error.h"

const char* DbError::what() const noexcept {
    if (what_.isEmpty()) what_ = description.toUtf8();
    return what_.constData();
}

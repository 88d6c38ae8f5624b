#include "shell/session.h"

namespace shell {

Session &session()
{
    static Session state;
    return state;
}

} // namespace shell

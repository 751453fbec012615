#pragma once

// The exact line rate the other side set on the pseudo-terminal, read from
// its master (non-standard rates such as 115100 included); 0 when unknown.
long ReadLineRate(int masterFd);

// trivelo-hung-server PATH: a Unix socket at PATH that takes every connection and never
// answers, as a hung sound server does, or a stale socket that another process holds.
// The connections stay open until the process ends.
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: trivelo-hung-server PATH\n");
        return 2;
    }
    struct sockaddr_un address = {.sun_family = AF_UNIX};
    if (strlen(argv[1]) >= sizeof address.sun_path) {
        fprintf(stderr, "trivelo-hung-server: path too long\n");
        return 2;
    }
    strcpy(address.sun_path, argv[1]);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    unlink(argv[1]);
    if (listener < 0 || bind(listener, (struct sockaddr*)&address, sizeof address) != 0 || listen(listener, 16) != 0) {
        perror("trivelo-hung-server");
        return 1;
    }
    for (;;)
        if (accept(listener, NULL, NULL) < 0) {
            perror("trivelo-hung-server");
            return 1;
        }
}

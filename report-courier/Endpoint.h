#ifndef MORDIVAL_REPORT_COURIER_ENDPOINT_H
#define MORDIVAL_REPORT_COURIER_ENDPOINT_H

// Where reports go and the certificate authority that vouches for that
// endpoint. Both are fixed when the program is built (CMake settings
// REPORT_COURIER_URL and REPORT_COURIER_CA_FILE) and must belong together.

extern const char feedbackEndpointUrl[];

// The PEM text of one X.509 certificate, carried as data: it runs from the
// first symbol to the second, and a zero byte follows it.
extern "C" const char report_courier_ca_pem[];
extern "C" const char report_courier_ca_pem_end[];

#endif

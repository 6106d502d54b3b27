#pragma once

#include <QString>

class KVRestfullApi;

/**
 * Where the vendor's web service (software news and suggestions) lives and what every request to
 * it carries. The base address is the build setting KV_SERVICE_BASE ("scheme://host:port"); while
 * it is empty the service is off and nothing is ever sent.
 */
class KVPortalService {
public:
    /** The base address without a trailing "/"; empty when the service is off. */
    static QString baseAddress();
    /** Replaces the built-in base address for the rest of the run (tests point it at a local server). */
    static void setBaseAddress(const QString& base);
    /** Back to the built-in base address. */
    static void resetBaseAddress();
    static bool isAvailable();

    /** base + "/kvportal/adverts/" + the product code. */
    static QString newsUrl();
    /** base + "/kvportal/suggests". */
    static QString suggestUrl();

    /**
     * The "machinecode" of suggestions: a random id made on first use and kept in the per-user
     * settings, so that the vendor can tell installations apart without learning anything about
     * the hardware.
     */
    static QString installationId();

    /** A client without parent that carries the program's access token; the caller deletes it
     *  after finished(). */
    static KVRestfullApi* createClient();
};

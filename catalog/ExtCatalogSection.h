#ifndef MORDIVAL_CATALOG_EXTCATALOGSECTION_H
#define MORDIVAL_CATALOG_EXTCATALOGSECTION_H

// The "ext_catalog" section of a build description: the extensions of the
// extension catalog feed become packages of the build, and components
// without a description of their own take the extension's name.

class BuildInfFile;
class TiXmlElement;

// Reads the section into the file's ext_catalog_packages (and component
// descriptions). Only a missing "url" (with no URL configured) throws
// "err_missing_attr"; a feed that cannot be had or read is a warning, and the
// build loads without (some of) its extensions.
void readExtCatalogSection(BuildInfFile& file, TiXmlElement* section);

#endif

# Writes the service worker from its template with the page's build in it:
#   cmake -DPAGE=kelvora.html -DTEMPLATE=service-worker.js -DOUTPUT=... -P service_worker.cmake
file(SHA256 ${PAGE} page_hash)
string(SUBSTRING ${page_hash} 0 16 PAGE_BUILD)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)

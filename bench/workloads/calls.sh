inc() { r=$(( $1 + 1 )); }
i=0
while [ $i -lt 1000000 ]; do inc $i; i=$r; done

# The memory of an array of a million numbers kept in a variable.
l=($(seq 0 999999))
echo ${#l[@]}
